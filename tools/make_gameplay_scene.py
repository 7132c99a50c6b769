#!/usr/bin/env python3
"""Writes scenes/KV_Gameplay.json: the town (the "Town" generator), the vehicles, the level
controller, the level loader, the route line, the HUD and every level's stops, walkers and
cameras. The street plan is game/world/town_layout.h, read from the header.

    tools/make_gameplay_scene.py [--out scenes/KV_Gameplay.json]

Levels are described in LEVELS below, one record each; a stop is placed on a lane of a
road with the pose the vehicle is parked at, and everything around it (the marker, the
trigger volume, the shelter, the walkers and their way-points, the scene camera) is
derived from that pose.
"""
import argparse
import math
import os
from string_keys import fields_of

from scene_writer import write_scene
from street_plan import read_street_plan

# ---- the street plan: game/world/town_layout.h, the game's own, read from the header
PLAN = read_street_plan()
ROAD_WIDTH = PLAN["kRoadWidth"]
AVENUE_WIDTH = PLAN["kAvenueWidth"]
PAVEMENT = PLAN["kPavement"]
KERB = PLAN["kKerbHeight"]

# ---- vehicle geometry shared by the four vehicles: the passengers' door point and the
# seats are at the same local places in each, so one walker route fits them all.
DOOR_POINT = (2.1, 0.0, 0.0)       # local, on the kerb side, between the two doors
SEATS = [(0.45, 0.35, -0.8), (-0.45, 0.35, -0.8), (0.45, 0.35, -2.0), (-0.45, 0.35, -2.0)]
PARK_HEIGHT = 0.85                 # the vehicle origin above the road when parked
SPAWN_HEIGHT = 1.0
WALK_SPEED = 1.3                   # the stop characters' pace, m/s

# ---- the walkable ground (game/world/town_ground.cpp keeps the same rules; change both)
ROADS_X = PLAN["kRoadsX"]
ROADS_Z = PLAN["kRoadsZ"]
BEND_RADIUS = PLAN["kBendRadius"]
ROUNDABOUT = (PLAN["kRoundaboutX"], PLAN["kRoundaboutZ"], PLAN["kRoundaboutRadius"])
SOUTH_ROAD_Z, SOUTH_ROAD_WEST, SOUTH_ROAD_EAST = PLAN["kSouthRoadZ"], PLAN["kSouthRoadWest"], PLAN["kSouthRoadEast"]
BRIDGE_X = PLAN["kBridgeX"]
GROUND_HALF = PLAN["kGroundHalf"]
ROAD_TOP, YARD_TOP, FORECOURT_TOP = PLAN["kRoadTop"], PLAN["kYardTop"], PLAN["kForecourtTop"]
FORECOURT = (PLAN["kForecourtMinX"], PLAN["kForecourtMaxX"], PLAN["kForecourtMinZ"], PLAN["kForecourtMaxZ"])


def half_width_z(z):
    return (AVENUE_WIDTH if z == 0 else ROAD_WIDTH) / 2


def block_top(x, z):
    north, west, east = ROADS_Z[-1], ROADS_X[0], ROADS_X[-1]
    for i in range(len(ROADS_X) - 1):
        x0, x1 = ROADS_X[i] + ROAD_WIDTH / 2, ROADS_X[i + 1] - ROAD_WIDTH / 2
        if not x0 <= x <= x1:
            continue
        for j in range(len(ROADS_Z) - 1):
            z0, z1 = ROADS_Z[j] + half_width_z(ROADS_Z[j]), ROADS_Z[j + 1] - half_width_z(ROADS_Z[j + 1])
            if not z0 <= z <= z1:
                continue
            if ROADS_Z[j + 1] == north:
                cz = north - BEND_RADIUS
                for cx in (west + BEND_RADIUS, east - BEND_RADIUS):
                    corner = (x < cx if cx < 0 else x > cx) and z > cz
                    if corner and math.hypot(x - cx, z - cz) > BEND_RADIUS - ROAD_WIDTH / 2:
                        return None
            if math.hypot(x - ROUNDABOUT[0], z - ROUNDABOUT[1]) < ROUNDABOUT[2]:
                return None
            band = x < x0 + PAVEMENT or x > x1 - PAVEMENT or z < z0 + PAVEMENT or z > z1 - PAVEMENT
            return KERB if band else YARD_TOP
    return None


def south_pavement(x, z):
    if not SOUTH_ROAD_WEST - ROAD_WIDTH / 2 <= x <= SOUTH_ROAD_EAST + ROAD_WIDTH / 2:
        return False
    kerb = ROAD_WIDTH / 2
    south = SOUTH_ROAD_Z - kerb - PAVEMENT <= z <= SOUTH_ROAD_Z - kerb
    north = SOUTH_ROAD_Z + kerb <= z <= SOUTH_ROAD_Z + kerb + PAVEMENT and abs(x - BRIDGE_X) > ROAD_WIDTH / 2
    return south or north


def on_road(x, z):
    north, south, west, east = ROADS_Z[-1], ROADS_Z[0], ROADS_X[0], ROADS_X[-1]
    for rx in ROADS_X:
        bottom = SOUTH_ROAD_Z - ROAD_WIDTH / 2 if rx == BRIDGE_X else south - ROAD_WIDTH / 2
        if abs(x - rx) <= ROAD_WIDTH / 2 and bottom <= z <= north + ROAD_WIDTH / 2:
            return True
    for rz in ROADS_Z:
        lo, hi = (-GROUND_HALF, GROUND_HALF) if rz == 0 else (west - ROAD_WIDTH / 2, east + ROAD_WIDTH / 2)
        if abs(z - rz) <= half_width_z(rz) and lo <= x <= hi:
            return True
    if abs(z - SOUTH_ROAD_Z) <= ROAD_WIDTH / 2 and SOUTH_ROAD_WEST <= x <= SOUTH_ROAD_EAST:
        return True
    return math.hypot(x - ROUNDABOUT[0], z - ROUNDABOUT[1]) <= ROUNDABOUT[2]


def ground_at(x, z):
    """The height of the town's walkable surface at (x, z)."""
    if FORECOURT[0] <= x <= FORECOURT[1] and FORECOURT[2] <= z <= FORECOURT[3]:
        return FORECOURT_TOP
    top = block_top(x, z)
    if top is not None:
        return top
    if south_pavement(x, z):
        return KERB
    return ROAD_TOP if on_road(x, z) else 0.0


def grounded(p):
    """The point p moved up or down onto the ground."""
    return (p[0], ground_at(p[0], p[2]), p[2])


def rot_y(v, yaw):
    """Turns the local vector v by yaw degrees about y (the engine's convention: +z
    forward turns towards +x for a positive yaw)."""
    a = math.radians(yaw)
    x, y, z = v
    return (x * math.cos(a) + z * math.sin(a), y, -x * math.sin(a) + z * math.cos(a))


def add(a, b):
    return tuple(p + q for p, q in zip(a, b))


def r3(v):
    return [round(float(c), 3) for c in v]


def look_rotation(frm, to):
    dx, dy, dz = (t - f for f, t in zip(frm, to))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


class Scene:
    def __init__(self):
        self.objects = []
        self.ids = set()

    def obj(self, name, id=None, parent=None, tag=None, active=True, position=None, rotation=None, scale=None,
            components=None, children=None):
        o = {"name": name}
        if id:
            assert id not in self.ids, id
            self.ids.add(id)
            o["id"] = id
        if tag:
            o["tag"] = tag
        if not active:
            o["active"] = False
        if parent is not None and "__frame" in parent and position is not None:
            # Children of a stop are written in world coordinates here, stored locally.
            origin, turn = parent["__frame"]
            position = rot_y(tuple(p - q for p, q in zip(position, origin)), -turn)
            if rotation is not None:
                rotation = [rotation[0], rotation[1] - turn, rotation[2]]
        if position is not None:
            o["position"] = r3(position)
        if rotation is not None:
            o["rotation"] = r3(rotation)
        if scale is not None:
            o["scale"] = r3(scale)
        if components:
            o["components"] = components
        if children:
            o["children"] = children
        if parent is not None:
            parent.setdefault("children", []).append(o)
        else:
            self.objects.append(o)
        return o


def comp(type_, enabled=True, **fields):
    if type_ == "Text":
        fields = {**fields, **fields_of(fields.get("text", ""))}
    c = {"type": type_, "fields": fields}
    if not enabled:
        c["enabled"] = False
    return c


def mesh(kind, size, material, offset=None, segments=None):
    f = {"kind": kind, "size": r3(size), "material": material}
    if offset is not None:
        f["offset"] = r3(offset)
    if segments:
        f["segments"] = segments
    return comp("MeshRenderer", **f)


def box_trigger(size, center=(0, 0, 0)):
    return comp("BoxCollider", isTrigger=True, size=r3(size), center=r3(center))


# ---------------------------------------------------------------------------- assets
MATERIALS = {
    "BusYellow": [0.98, 0.74, 0.12, 1], "MinibusBlue": [0.16, 0.47, 0.86, 1], "CoachRed": [0.85, 0.18, 0.16, 1],
    "TaxiGreen": [0.15, 0.72, 0.45, 1], "VehicleGlass": [0.22, 0.32, 0.42, 1], "Tyre": [0.08, 0.08, 0.09, 1],
    "Hubcap": [0.75, 0.76, 0.78, 1], "Bumper": [0.2, 0.2, 0.22, 1], "DoorPanel": [0.3, 0.36, 0.44, 1],
    "SeatFabric": [0.25, 0.3, 0.55, 1], "Headlight": [1, 0.97, 0.85, 1],
    "Skin": [0.95, 0.78, 0.62, 1], "SkinDark": [0.55, 0.38, 0.26, 1],
    "ShirtRed": [0.85, 0.25, 0.22, 1], "ShirtBlue": [0.22, 0.45, 0.85, 1], "ShirtGreen": [0.3, 0.7, 0.35, 1],
    "ShirtOrange": [0.95, 0.58, 0.2, 1], "Jeans": [0.2, 0.26, 0.42, 1], "TrousersGrey": [0.35, 0.35, 0.38, 1],
    "Uniform": [0.12, 0.18, 0.38, 1], "HiVis": [0.85, 0.95, 0.2, 1],
    "TrousersBeige": [0.72, 0.62, 0.45, 1], "TrousersBlack": [0.12, 0.12, 0.14, 1], "SkinTan": [0.8, 0.6, 0.45, 1],
    "HairBlack": [0.08, 0.07, 0.07, 1], "HairBrown": [0.33, 0.2, 0.1, 1], "HairBlond": [0.86, 0.72, 0.4, 1],
    "HairGrey": [0.68, 0.68, 0.7, 1],
    "StopMarker": {"color": [1.0, 0.82, 0.1, 1], "shading": "Unlit"},
    "DropMarker": {"color": [0.2, 0.85, 0.4, 1], "shading": "Unlit"},
    "BenchWood": [0.55, 0.36, 0.2, 1],
    "RouteLine": {"color": [0.0225, 0.7225, 1.0, 0.9025], "shading": "Unlit"},
    "Cone": [1.0, 0.45, 0.1, 1], "Crate": [0.62, 0.45, 0.25, 1],
    "GuideMarker": {"color": [1.0, 0.55, 0.1, 0.8], "shading": "Unlit", "transparent": True},
    "Whitewall": [0.92, 0.92, 0.9, 1], "RimRed": [0.85, 0.12, 0.12, 1], "RimGold": [0.9, 0.72, 0.25, 1],
    "SpoilerCarbon": [0.12, 0.12, 0.14, 1], "DecalWhite": [0.97, 0.97, 0.97, 1], "DecalBlack": [0.08, 0.08, 0.1, 1],
    "DecalOrange": [1.0, 0.5, 0.1, 1], "SignYellowLight": {"color": [1.0, 0.9, 0.35, 1], "shading": "Unlit"},
}

# The paints of the customization view: colour 0 is each vehicle's own.
PAINTS = [[1, 1, 1, 1], [0.85, 0.12, 0.12, 1], [0.15, 0.45, 0.9, 1], [0.2, 0.75, 0.35, 1], [0.95, 0.6, 0.1, 1],
          [0.55, 0.25, 0.75, 1], [0.1, 0.1, 0.12, 1], [0.95, 0.95, 0.95, 1]]


def materials():
    out = {}
    for name, desc in MATERIALS.items():
        out[name] = desc if isinstance(desc, dict) else {"color": desc}
    return out


# ---------------------------------------------------------------------------- people
# Every figure's trousers, skin and hair come from its name, so the town's people differ
# and a boarding passenger's seated figure looks like them.
TROUSERS = ("Jeans", "TrousersGrey", "TrousersBeige", "TrousersBlack")
SKINS = ("Skin", "SkinDark", "SkinTan")
HAIRS = ("HairBlack", "HairBrown", "HairBlond", "HairGrey")


def looks_of(name):
    key = sum(ord(c) * (k + 1) for k, c in enumerate(name.replace("Seated", "")))
    return TROUSERS[key % 4], SKINS[(key // 4) % 3], HAIRS[(key // 12) % 4]


def person(scene, parent, name, id, position, yaw, shirt, trousers=None, skin=None, active=True, seated=False,
           extra=None, tag=None, body=True):
    varied = looks_of(id)
    trousers, skin, hair = trousers or varied[0], skin or varied[1], varied[2]
    comps = [comp("CharacterModel", shirt=shirt, trousers=trousers, skin=skin, hair=hair, seated=seated),
             comp("Animator", controller="Humanoid", walkSpeed=WALK_SPEED)]
    if not seated:
        position = grounded(position)
    if body:
        # A kinematic body, so its entries into the way-point volumes are reported; its
        # capsule is a trigger too, so a vehicle driving off is never held by a person.
        comps += [comp("RigidBody", isKinematic=True, useGravity=False),
                  comp("CapsuleCollider", isTrigger=True, radius=0.3, height=1.8, center=[0, 0.9, 0])]
    comps += extra or []
    return scene.obj(name, id=id, parent=parent, position=position, rotation=[0, yaw, 0], active=active,
                     components=comps, tag=tag)


def waypoint(scene, parent, id, position, tag, size=0.6):
    """A way-point on the ground with its tagged volume on the spot: reaching it removes it.
    Small volumes, so the walker turns close to the point and keeps to its route."""
    position = grounded(position)
    wp = scene.obj(id, id=id, parent=parent, position=position)
    scene.obj(id + "Volume", parent=parent, tag=tag, position=add(position, (0, 1, 0)),
              components=[box_trigger((size, 2, size))])
    return wp


# ---------------------------------------------------------------------------- vehicles
VEHICLES = [
    # name, paint, length, width, height, axles, track, radius, tuning. "coast" is the
    # deceleration (m/s^2) with the throttle let go and "stop" the one on full brake: the
    # engine braking and the brakes come from them and the mass, so each vehicle keeps its
    # character (the heavy ones coast longer) while every one stops from 40 km/h in a few
    # lengths. Reverse pulls hard enough to climb back off a kerb. Steering: a wide lock
    # (a city bus's front wheels cut over 50 degrees) that narrows gently with speed, and
    # above town speeds the sideways grip a driver trusts (maxLateralAccel) narrows it
    # further; so a right-angle junction turn at 15 to 25 km/h takes the key held about one
    # and a half seconds in the small vehicles and about two in the long ones, whose axles
    # sit inside their overhangs as a bus's do.
    {"name": "CityBus", "shape": "bus", "paint": "BusYellow", "length": 11.0, "width": 2.55, "height": 3.0,
     "front": 3.2, "rear": -2.8, "track": 2.2, "radius": 0.5, "driver": (-0.7, 0.15, 4.4),
     "coast": 2.2, "stop": 5.5,
     "tuning": {"engineForce": 9000, "reverseForce": 6500, "topSpeed": 70, "maxSteerAngle": 54,
                "highSpeedSteerAngle": 42, "maxLateralAccel": 6, "mass": 9000, "wheelFriction": 2.6, "driveAxle": 0,
                "suspensionStiffness": 40}},
    {"name": "Minibus", "shape": "minibus", "paint": "MinibusBlue", "length": 6.4, "width": 2.1, "height": 2.5,
     "front": 2.2, "rear": -2.0, "track": 1.8, "radius": 0.42, "driver": (-0.5, 0.1, 1.9),
     "coast": 2.0, "stop": 6.5,
     "tuning": {"engineForce": 5200, "reverseForce": 3800, "topSpeed": 85, "maxSteerAngle": 44,
                "highSpeedSteerAngle": 32, "maxLateralAccel": 7, "mass": 3200, "wheelFriction": 2.7, "driveAxle": 1,
                "suspensionStiffness": 40}},
    {"name": "Coach", "shape": "coach", "paint": "CoachRed", "length": 12.0, "width": 2.55, "height": 3.4,
     "front": 3.6, "rear": -3.2, "track": 2.2, "radius": 0.52, "driver": (-0.7, 0.35, 4.9),
     "coast": 2.0, "stop": 5.2,
     "tuning": {"engineForce": 11000, "reverseForce": 8000, "topSpeed": 95, "maxSteerAngle": 54,
                "highSpeedSteerAngle": 42, "maxLateralAccel": 5.5, "mass": 11000, "wheelFriction": 2.6, "driveAxle": 0,
                "suspensionStiffness": 42}},
    {"name": "Taxi", "shape": "taxi", "paint": "TaxiGreen", "length": 4.6, "width": 1.85, "height": 1.5,
     "front": 1.45, "rear": -1.35, "track": 1.6, "radius": 0.36, "driver": (-0.4, -0.1, 0.1),
     "coast": 1.6, "stop": 7.5,
     "tuning": {"engineForce": 3200, "reverseForce": 2400, "topSpeed": 100, "maxSteerAngle": 45,
                "highSpeedSteerAngle": 35, "maxLateralAccel": 8, "mass": 1300, "wheelFriction": 2.8, "driveAxle": 1,
                "suspensionStiffness": 38}},
]


def box_part(scene, car, name, size, centre, material):
    scene.obj(name, parent=car, components=[mesh("Box", size, material, offset=centre)])


def vehicle_body(scene, car, v, body_y):
    """What the vehicle reads as at a glance, from a few flat-shaded boxes: the city bus's
    long window band with pillars and its tall windscreen, the minibus's bonnet ahead of its
    cabin, the coach's luggage hold under high windows, the taxi's low car body with a
    cabin and its roof sign. The paint colours every painted part (customization)."""
    L, W, H, paint = v["length"], v["width"], v["height"], v["paint"]
    y0 = body_y - H / 2                       # the body's underside
    glass = "VehicleGlass"
    kind = v["shape"]
    if kind == "taxi":
        sill = 0.48 * H
        box_part(scene, car, "Body", (W, sill, L), (0, y0 + sill / 2, 0), paint)
        cabin_l, cabin_z = L * 0.5, -L * 0.06
        cabin_h = 0.42 * H
        box_part(scene, car, "Cabin", (W * 0.88, cabin_h, cabin_l), (0, y0 + sill + cabin_h / 2, cabin_z), glass)
        for z in (cabin_z + cabin_l / 2 - 0.06, cabin_z - cabin_l / 2 + 0.06, cabin_z):
            box_part(scene, car, "Pillar", (W * 0.9, cabin_h, 0.1), (0, y0 + sill + cabin_h / 2, z), paint)
        box_part(scene, car, "Roof", (W * 0.9, 0.06 * H, cabin_l + 0.1), (0, y0 + sill + cabin_h, cabin_z), paint)
        box_part(scene, car, "RoofSign", (0.75, 0.22, 0.32), (0, y0 + sill + cabin_h + 0.15, cabin_z), "SignYellowLight")
        box_part(scene, car, "RoofSignText", (0.55, 0.1, 0.34), (0, y0 + sill + cabin_h + 0.15, cabin_z), "DecalBlack")
        return
    if kind == "coach":
        hold = 0.36 * H
        box_part(scene, car, "Body", (W, 0.62 * H, L), (0, y0 + 0.31 * H, 0), paint)
        # The luggage hold's hatches along both sides, under the passengers' floor.
        for x in (-W / 2 - 0.01, W / 2 + 0.01):
            for k in range(3):
                z = -L * 0.32 + k * L * 0.2
                box_part(scene, car, "HoldHatch", (0.04, hold * 0.8, L * 0.17), (x, y0 + hold * 0.5, z), "DoorPanel")
        box_part(scene, car, "Windows", (W + 0.04, 0.3 * H, L * 0.86), (0, y0 + 0.77 * H, -L * 0.04), glass)
        box_part(scene, car, "Windscreen", (W * 0.94, 0.42 * H, 0.08), (0, y0 + 0.72 * H, L / 2 + 0.01), glass)
        box_part(scene, car, "Roof", (W, 0.08 * H, L), (0, y0 + 0.96 * H, 0), paint)
        box_part(scene, car, "Stripe", (W + 0.05, 0.05 * H, L * 0.9), (0, y0 + 0.58 * H, 0), "DecalWhite")
        return
    if kind == "minibus":
        bonnet = 1.0
        box_part(scene, car, "Body", (W, 0.5 * H, L), (0, y0 + 0.25 * H, 0), paint)
        cabin_l = L - bonnet
        box_part(scene, car, "Windows", (W + 0.04, 0.34 * H, cabin_l * 0.94), (0, y0 + 0.67 * H, -bonnet / 2), glass)
        box_part(scene, car, "Windscreen", (W * 0.9, 0.36 * H, 0.08), (0, y0 + 0.67 * H, L / 2 - bonnet + 0.02), glass)
        box_part(scene, car, "Roof", (W, 0.12 * H, cabin_l), (0, y0 + 0.9 * H, -bonnet / 2), paint)
        return
    # The city bus: a long window band with pillars, a tall windscreen and a route sign.
    box_part(scene, car, "Body", (W, 0.5 * H, L), (0, y0 + 0.25 * H, 0), paint)
    box_part(scene, car, "Windows", (W + 0.04, 0.36 * H, L * 0.94), (0, y0 + 0.68 * H, -L * 0.02), glass)
    for k in range(6):
        z = -L * 0.45 + k * L * 0.16
        box_part(scene, car, "Pillar", (W + 0.06, 0.36 * H, 0.14), (0, y0 + 0.68 * H, z), paint)
    box_part(scene, car, "Windscreen", (W * 0.92, 0.55 * H, 0.08), (0, y0 + 0.6 * H, L / 2 + 0.01), glass)
    box_part(scene, car, "RouteSign", (W * 0.7, 0.08 * H, 0.1), (0, y0 + 0.92 * H, L / 2 + 0.03), "Headlight")
    box_part(scene, car, "Roof", (W, 0.14 * H, L), (0, y0 + 0.93 * H, 0), paint)


def vehicle(scene, index, v, spawn, missions):
    vid = "vehicle%d" % index
    L, W, H, R = v["length"], v["width"], v["height"], v["radius"]
    t = dict(v["tuning"])
    mass = t["mass"]
    del t["mass"]
    # Newtons per wheel (four wheels brake) for the two decelerations.
    t["rollingBrake"] = round(mass * v["coast"] / 4)
    t["brakeForce"] = round(mass * v["stop"] / 4)
    rest = 0.35
    bottom = -(rest + R) + 0.1          # local y of the road under the parked vehicle
    body_y = bottom + 0.45 + H / 2       # the body clears the road by 0.45 m
    comps = [
        comp("RigidBody", mass=mass, linearDrag=0.05, angularDrag=0.5),
        comp("BoxCollider", size=r3((W, H, L)), center=r3((0, body_y, 0))),
        comp("VehicleController", wheelRadius=R, frontAxle=v["front"], rearAxle=v["rear"], trackWidth=v["track"],
             suspensionRestLength=rest, wheels=[vid + "WheelFL", vid + "WheelFR", vid + "WheelRL", vid + "WheelRR"],
             **t),
        comp("CollisionRumble"),  # a knock shakes the player's game controller
    ]
    comps += missions(vid)
    comps += vehicle_sounds(vid)
    # Hidden until the level controller shows the chosen one (and destroys the others), so
    # four bodies never share the spawn point for a physics step.
    car = scene.obj(v["name"], id=vid, tag="Player", active=False, position=spawn[0], rotation=[0, spawn[1], 0],
                    components=comps)
    paint = v["paint"]
    vehicle_body(scene, car, v, body_y)
    for z in (L / 2 + 0.05, -L / 2 - 0.05):
        scene.obj("Bumper", parent=car, components=[mesh("Box", (W, 0.3, 0.14), "Bumper", offset=(0, bottom + 0.6, z))])
    for x in (-W / 2 + 0.35, W / 2 - 0.35):
        scene.obj("Headlight", parent=car,
                  components=[mesh("Box", (0.4, 0.2, 0.06), "Headlight", offset=(x, bottom + 0.95, L / 2 + 0.1))])
    # Wheels: front left, front right, rear left, rear right, at their centres at rest.
    # Each wheel has three tyre sets to choose from (set 0 shown until another is bought).
    tyres = []
    for label, x, z in (("FL", -v["track"] / 2, v["front"]), ("FR", v["track"] / 2, v["front"]),
                        ("RL", -v["track"] / 2, v["rear"]), ("RR", v["track"] / 2, v["rear"])):
        w = scene.obj("Wheel" + label, id=vid + "Wheel" + label, parent=car, position=(x, bottom + R, z))
        models = []
        for k, (rim, wall) in enumerate((("Hubcap", "Tyre"), ("RimGold", "Whitewall"), ("RimRed", "Tyre"))):
            set_id = "%sTyres%s%d" % (vid, label, k)
            t = scene.obj("TyreSet%d" % k, id=set_id, parent=w, active=k == 0)
            scene.obj("Tyre", parent=t, rotation=[0, 0, 90],
                      components=[mesh("Cylinder", (2 * R, 0.3, 2 * R), "Tyre", segments=12)])
            if wall != "Tyre":
                scene.obj("Wall", parent=t, rotation=[0, 0, 90],
                          components=[mesh("Cylinder", (1.55 * R, 0.31, 1.55 * R), wall, segments=12)])
            scene.obj("Hub", parent=t, rotation=[0, 0, 90], components=[mesh("Cylinder", (R, 0.32, R), rim, segments=8)])
            models.append(set_id)
        tyres.append({"name": label, "Models": models})
    # Three spoilers and three decal sets, all hidden until one is bought.
    top = body_y + H * 0.5
    spoilers = []
    for k, (w_, h_, mat) in enumerate(((W * 0.9, 0.12, "SpoilerCarbon"), (W * 0.7, 0.2, paint),
                                       (W * 0.95, 0.08, "DecalOrange"))):
        sp = scene.obj("Spoiler%d" % k, id="%sSpoiler%d" % (vid, k), parent=car, active=False, position=(0, top, -L / 2 + 0.5))
        scene.obj("Wing", parent=sp, position=(0, 0.35, 0), components=[mesh("Box", (w_, h_, 0.7), mat)])
        for sx in (-w_ / 3, w_ / 3):
            scene.obj("Stand", parent=sp, position=(sx, 0.15, 0), components=[mesh("Box", (0.08, 0.3, 0.3), "SpoilerCarbon")])
        spoilers.append(sp["id"])
    decals = []
    for k, mat in enumerate(("DecalWhite", "DecalBlack", "DecalOrange")):
        d = scene.obj("Decals%d" % k, id="%sDecals%d" % (vid, k), parent=car, active=False)
        for sx in (-1, 1):
            if k == 1:  # a chequered band
                for q in range(6):
                    scene.obj("Check", parent=d, components=[mesh("Box", (0.03, 0.25, 0.5), mat,
                                                                  offset=(sx * (W / 2 + 0.02), body_y - 0.1 + 0.25 * (q % 2), -L * 0.3 + q * 0.5))])
            else:
                scene.obj("Stripe", parent=d, components=[mesh("Box", (0.03, 0.18 if k == 0 else 0.35, L * 0.8), mat,
                                                               offset=(sx * (W / 2 + 0.02), body_y - 0.25, 0))])
        decals.append(d["id"])
    car["components"].append(comp("PlayerCustomization", playerID=index, defaultColor=MATERIALS[paint],
                                  tyres=tyres, spoilers=spoilers, decals=decals, palette="VehiclePaints",
                                  paintMaterials=[paint]))
    # Two passenger doors on the kerb side; each turns its "Hinge" child outwards.
    door_h = min(2.0, H * 0.8)
    for did, name, z, ctl in ((vid + "Door", "Door", 0.45, "Door_open"), (vid + "Door1", "Door1", -1.75, "Door_Open")):
        d = scene.obj(name, id=did, parent=car, position=(W / 2 + 0.02, bottom + 0.45 + door_h / 2, z),
                      components=[comp("Animator", controller=ctl, applyRootMotion=False)])
        hinge = scene.obj("Hinge", parent=d)
        scene.obj("Panel", parent=hinge, components=[mesh("Box", (0.08, door_h, 1.2), "DoorPanel", offset=(0, 0, 0.6))])
    scene.obj("Sounds", id=vid + "Sounds", parent=car, components=[
        comp("AudioSource", playOnAwake=False, mixer="GameMixer", outputGroup="Effects")])
    scene.obj("Footsteps", id=vid + "Footsteps", parent=car, components=[
        comp("AudioSource", clip="Footsteps", loop=True, playOnAwake=False, volume=0.6, mixer="GameMixer",
             outputGroup="Effects")])
    scene.obj("Horn", id=vid + "Horn", parent=car, components=[
        comp("AudioSource", clip="Horn", loop=True, playOnAwake=False, volume=0.7, mixer="GameMixer",
             outputGroup="Effects")])
    # The driver, hands on the wheel.
    dx, dy, dz = v["driver"]
    wheel = scene.obj("SteeringWheel", parent=car, position=(dx, dy + 1.05, dz + 0.55), rotation=[-60, 0, 0],
                      components=[mesh("Cylinder", (0.42, 0.04, 0.42), "Bumper", segments=12)])
    scene.obj("GripLeft", id=vid + "GripL", parent=wheel, position=(-0.19, 0, 0))
    scene.obj("GripRight", id=vid + "GripR", parent=wheel, position=(0.19, 0, 0))
    scene.obj("Gaze", id=vid + "Gaze", parent=car, position=(dx, dy + 1.3, dz + 12))
    person(scene, car, "Driver", vid + "Driver", (dx, dy - 0.45, dz), 0, "ShirtBlue", "TrousersGrey", seated=True,
           body=False, extra=[comp("IkDriving", ikActive=True, rightHandObj=vid + "GripR", leftHandObj=vid + "GripL",
                                   lookObj=vid + "Gaze")])
    return car


def vehicle_sounds(vid):
    """The engine hum on the vehicle itself; the one-shots, the footsteps and the horn on children
    (vehicle() makes them)."""
    return [comp("AudioSource", clip="EngineHum", loop=True, playOnAwake=True, volume=0.4, mixer="GameMixer",
                 outputGroup="Effects"),
            comp("DrivingSounds", engineSource=vid, effectsSource=vid + "Sounds", footstepsSource=vid + "Footsteps",
                 hornSource=vid + "Horn", doorClip="Door", coinClip="CoinDing", thumpClip="Thump", splashClip="Splash",
                 doors=[vid + "Door", vid + "Door1"])]


# ---------------------------------------------------------------------------- stops
def stop_frame(pose):
    """The world position of a point given in the parked vehicle's local frame, heights
    measured from the road (the parked vehicle's own height left out)."""
    pos, yaw = pose
    base = (pos[0], 0.0, pos[2])

    def at(local):
        return add(base, rot_y(local, yaw))
    return at


# Every vehicle fits in the bay: the coach is the longest and, with the bus, the widest.
BAY = (3.6, 13.5)
BEACON_HEIGHT = 6.8   # above the coach's roof, so it never pokes through a parked vehicle


def stop_marker(scene, parent, id, pose, material, tag, active=True, volume=(7, 3, 9), hides_itself=False,
                volume_at=(0, 0)):
    """A stop: the route line's target (the object `id`) holding its marker `id`Marker: an
    opaque bay outline on the road round the parking place (never under a wheel or over the
    vehicle), a spinning beacon high above it and the tagged trigger volume. The mission
    hides the marker when the stop is done; a stop whose scene hides nothing
    (`hides_itself`) takes its marker away as the route line moves on from it. The volume
    may sit off the parking place (`volume_at`, in the parked vehicle's frame) where the
    scene parks the vehicle beside something the driver cannot stop on."""
    pos, yaw = pose
    ground = (pos[0], 0.0, pos[2])
    m = scene.obj(id, id=id, parent=parent, position=ground, rotation=[0, yaw, 0], active=active)
    m["__frame"] = (ground, yaw)
    marker = scene.obj(id + "Marker", id=id + "Marker", parent=m, position=ground, rotation=[0, yaw, 0],
                       components=[comp("PanelSwitch")] + ([comp("HideWhenRouteMovesOn", stop=id)] if hides_itself else []))
    marker["__frame"] = (ground, yaw)
    at = stop_frame(pose)
    w, l = BAY
    for name, centre, size in (("BayLeft", (-w / 2, 0.05, 0), (0.2, 0.03, l)), ("BayRight", (w / 2, 0.05, 0), (0.2, 0.03, l)),
                               ("BayFront", (0, 0.05, l / 2), (w + 0.2, 0.03, 0.2)),
                               ("BayBack", (0, 0.05, -l / 2), (w + 0.2, 0.03, 0.2))):
        scene.obj(name, parent=marker, position=at(centre), rotation=[0, yaw, 0],
                  components=[mesh("Box", size, material)])
    # The beacons differ by shape as well as colour: a pin over a pickup, a diamond over a
    # drop-off, so the two tell apart without seeing the colour.
    if material == "DropMarker":
        scene.obj("Beacon", parent=marker, position=add(ground, (0, BEACON_HEIGHT, 0)), rotation=[0, yaw, 45],
                  components=[mesh("Box", (1.1, 1.1, 1.1), material), comp("Rotate")])
    else:
        scene.obj("Beacon", parent=marker, position=add(ground, (0, BEACON_HEIGHT, 0)), rotation=[180, yaw, 0],
                  components=[mesh("Cone", (1.2, 1.6, 1.2), material, segments=8), comp("Rotate")])
    scene.obj(tag + "Volume", parent=marker, tag=tag, position=add(at((volume_at[0], 0, volume_at[1])), (0, 1.5, 0)),
              rotation=[0, yaw, 0],
              components=[box_trigger(volume)])
    return m


def marker_of(stop_id):
    return stop_id + "Marker"


def scene_camera(scene, parent, id, pose, local_eye=(0.5, 5.0, 17), local_look=(3.0, 1.0, -1.0)):
    at = stop_frame(pose)
    eye, look = at(local_eye), at(local_look)
    cam = scene.obj(id, id=id, parent=parent, active=False, position=eye, rotation=look_rotation(eye, look),
                    components=[comp("Camera", fieldOfView=55, depth=1, farClip=600)])
    if id in CAPTIONS:
        caption(scene, cam, CAPTIONS[id])
    return cam


# What the people at a stop say while its scene camera shows it, typed out a letter at a time.
CAPTIONS = {
    "L1Camera": "Driver: First stop of the day!",  # the camera shows 1.5 s
    "L2Camera1": "Passenger: Morning! Two for the park, please.",
    "L2Camera3": "Passenger: Thanks, driver! Lovely day for the park.",
    "L4PickupCamera": "Passenger: Phew, just in time. Is it far to the avenue?",
    "L4Camera7": "Officer: Routine speed check, driver. Licence, please.",
    "L4DropCamera": "Passenger: Cheers! Mind that camera on the avenue.",
    "L5Camera11": "Guard: Security check. Hold on while we look the bus over.",
    "L9Camera11": "Guard: Security check. Hold on while we look the bus over.",
    "L6PickupCamera": "Passenger: All the way over the bridge? Wonderful.",
    "L6DropCamera": "Passenger: Home at last. Thank you!",
    "L9PickupCamera": "Passenger: Over the river, please, and quickly!",
    "L9DropPointCamera": "Passenger: Made it with time to spare. Ta!",
    "L10PickupCamera": "Passenger: The far north-east, please. It's a long way.",
    "L10DropCamera": "Passenger: What a ride. See you tomorrow!",
}


# What the people at the stops that keep the driving view say, from the moment the stop
# holds the vehicle until it lets it go.
DRIVING_CAPTIONS = {
    "L3Pickup": "Passenger: Made it! Are we stopping for fuel on the way?",
    "L5Pickup": "Passenger: Over the bridge, please. Is there a check today?",
    "L5DropPoint": "Passenger: Through the check and on time. Thank you!",
    "L3Pump": "Attendant: Filling her up for you. Won't be a moment!",
    "L3Drop": "Passenger: Right on time. Thanks, driver!",
    "L7Pickup": "Passenger: Quick as you can, please, I'm late!",
    "L7Drop": "Passenger: Just in time. You're a star!",
    "L8Pickup": "Passenger: Morning! Long way round today, is it?",
    "L8Pump": "Attendant: Top-up coming right up. Nearly there!",
    "L8Drop": "Passenger: Lovely smooth ride. Cheers!",
}


def caption(scene, parent, text, active=True, driving_view=False):
    """A caption strip at the bottom of the screen, typed out, on a canvas of its own: under
    a scene camera it shows (and starts typing) when the camera does and goes with it. In
    the driving view it sits narrower, between the steering and the pedals, laid out as
    the driving controls are."""
    c = scene.obj("Caption", parent=parent, active=active, components=[
        comp("Canvas", scaleMode="ScaleWithScreenSize", referenceResolution=[1280, 720], matchWidthOrHeight=0.5,
             sortingOrder=2, **({"screenMatchMode": "Expand"} if driving_view else {}))])
    size, font = ((480, 96), 22) if driving_view else ((900, 70), 28)
    strip = scene.obj("Strip", parent=c, components=[
        comp("RectLayout", anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0], sizeDelta=list(size),
             anchoredPosition=[0, 30 if driving_view else 40]), comp("Image", color=[0.05, 0.08, 0.15, 0.8])])
    scene.obj("Line", parent=strip, components=[
        comp("RectLayout", anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0.5, 0.5], sizeDelta=[size[0] - 40, size[1]],
             anchoredPosition=[0, 0]),
        comp("Text", text=text, fontSize=font, color=[1, 1, 1, 1], alignment="MiddleLeft"),
        comp("Typingtext", Delay=0.035)])
    return c


def stop_caption(scene, stop, tag):
    """The caption of a stop that keeps the driving view, under its marker (it goes with it)."""
    marker = next(c for c in stop["children"] if c.get("id") == marker_of(stop["id"]))
    volume = next(c for c in marker["children"] if c.get("tag") == tag)
    line = caption(scene, marker, DRIVING_CAPTIONS[stop["id"]], active=False, driving_view=True)
    for o, id in ((volume, stop["id"] + "Volume"), (line, stop["id"] + "Caption")):
        assert id not in scene.ids, id
        scene.ids.add(id)
        o["id"] = id
    scene.obj("StopCaption", parent=marker, components=[comp("StopCaption", volume=volume["id"], caption=line["id"])])


# The walker kinds: way-point fields in walking order and the tags of their volumes.
BOARDING_KINDS = {
    "PassengerAnimation": (("target1", "Target1_2", "target2", "target3"), ("target", "Stairs7", "target2", "target3")),
    "PassengerAnimation1": (("target1", "target2", "target3", "target4"), ("target1", "Stairs", "Stairs1", "Stairs2")),
    "PassengerAnimation3": (("Target0", "Target1"), ("Lookat_1", "Lookat_2")),
}
ALIGHTING_KINDS = {
    "DropPassenger": (("target1", "target2", "target3", "target4", "target5"),
                      ("DropOff", "Stairs5", "Stairs", "DropOF", "Stairs3")),
    "DropPassenger1": (("Target1", "Target2", "Target3", "Target4", "Target5"),
                       ("Target1", "Target2", "Target3", "Target4", "Target5")),
    "DroopPassenger2": (("target1", "target2", "target3"), ("Droplook1", "Droplook2", "Droplook3")),
    "DroopPassenger3": (("Target0", "Target1"), ("Lookat", "LookAt1")),
    "DroopPassenger4": (("target1", "target2", "target3"), ("Lookat_ii_1", "Lookat_ii_2", "Lookat_i_3")),
}
# The doors' middles along the vehicle (local z): the first door ahead, the second behind.
DOOR_Z = (1.05, -1.15)
KERB_X = 3.0          # the kerb, local x: every stop's lane is 3 m from it
# A volume is entered this far before its way-point (the walker's radius and half the volume).
TURN_EARLY = 0.6


def path_length(points):
    return sum(math.dist(a, b) for a, b in zip(points, points[1:]))


def stretched(points, far, length):
    """Moves the route's first point along the direction `far` until the route is about
    `length` metres long (never shorter than it is)."""
    first = points[0]
    for _ in range(40):
        if path_length(points) >= length:
            break
        first = (first[0] + far[0] * 0.25, first[1] + far[1] * 0.25)
        points = [first] + points[1:]
    return points


def walk_length(wait):
    """The route that fills a stop's wait, with a second to spare at the end."""
    return WALK_SPEED * max(wait - 1.5, 2.0) + TURN_EARLY


def local3(p):
    return (p[0], 0.0, p[1])


def boarding(scene, parent, id, pose, door, kind, shirt, vehicles_ids, seat, wait, trousers=None):
    """A passenger waiting along the pavement who walks to a door (down the kerb just before
    it) and takes a seat; the route fills the stop's wait."""
    at = stop_frame(pose)
    fields, tags = BOARDING_KINDS[kind]
    side = 1 if door == 0 else -1
    d = DOOR_Z[door]
    kerb = (KERB_X + 0.6, d + side * 0.9)
    step_in = (2.0, d)
    route = [(5.6, d + side * 3.2), (4.6, d + side * 2.0), kerb, step_in]
    route = route[-len(fields):] if len(fields) < len(route) else route
    start = stretched([(5.8, d + side * 4.0)] + route, (0.0, side), walk_length(wait))[0]
    seated = person(scene, parent, id + "Seated", id + "Seated", at(local3(step_in)), 0, shirt, trousers, active=False,
                    seated=True, body=False, extra=[comp("SeatAnchor", vehicles=vehicles_ids, seat=list(seat))])
    ids = [waypoint(scene, parent, "%sW%d" % (id, k + 1), at(local3(p)), tags[k])["id"] for k, p in enumerate(route)]
    wp = dict(zip(fields, ids))
    first = at(local3(start))
    person(scene, parent, id, id, first, look_rotation(first, at(local3(route[0])))[1], shirt, trousers,
           extra=[comp(kind, Passenger=id + "Seated", **wp)])


def alighting(scene, parent, id, pose, door, kind, shirt, wait, trousers=None):
    """A passenger who steps off by a door, up the kerb and walks along the pavement to a
    seat: the first door's to the shelter's bench, the second door's to a bench of its own
    further along; the route fills the stop's wait."""
    at = stop_frame(pose)
    fields, tags = ALIGHTING_KINDS[kind]
    side = 1 if door == 0 else -1
    d = DOOR_Z[door]
    start = (2.4, d)
    up = (KERB_X + 0.6, d + side * 0.6)
    length = walk_length(wait)
    if door == 0:
        seat = (6.7, 2.2)   # in front of the shelter's bench, in between its posts
        middle = [(4.6, 2.6), (5.4, 2.6)]
    else:
        middle = [(4.4, d - 2.5), (4.6, d - 4.5)]
        seat = (5.0, d - 6.5)
    route = [up] + middle + [seat]
    # Longer waits walk further along the pavement before sitting (the bench moves along).
    while door == 1 and path_length([start] + route) < length and seat[1] * side < 12:
        seat = (seat[0], seat[1] + side * 0.5)
        if door == 1:
            middle = [(4.4, d - 2.5), (4.6, (d + seat[1]) / 2)]
        route = [up] + middle + [seat]
    n = len(fields)
    if n == 2:
        route = [up, seat]
    elif n == 3:
        route = [up, middle[-1], seat]
    elif n == 5:
        route = [up, middle[0], middle[1], ((middle[1][0] + seat[0]) / 2, (middle[1][1] + seat[1]) / 2), seat]
    ids = [waypoint(scene, parent, "%sW%d" % (id, k + 1), at(local3(p)), tags[k])["id"] for k, p in enumerate(route)]
    wp = dict(zip(fields, ids))
    extra = {}
    if kind == "DroopPassenger3":
        # Ends by swapping to a figure seated where the walk ends.
        heading = look_rotation(at(local3(route[-2])), at(local3(route[-1])))[1]
        person(scene, parent, id + "Seated", id + "Seated", at((route[-1][0], 0.0, route[-1][1])), heading, shirt, trousers,
               active=False, seated=True, body=False)
        extra["Passenger"] = id + "Seated"
    if door == 1:
        bench(scene, parent, at(local3(seat)), pose[1])
    first = at(local3(start))
    person(scene, parent, id, id, first, look_rotation(first, at(local3(route[0])))[1], shirt, trousers,
           extra=[comp(kind, **wp, **extra)])


def bench(scene, parent, position, yaw):
    """A plain bench on the pavement, its seat along the kerb."""
    b = scene.obj("Bench", parent=parent, position=grounded(position), rotation=[0, yaw, 0])
    scene.obj("Seat", parent=b, components=[mesh("Box", (0.5, 0.08, 1.8), "BenchWood", offset=(0.35, 0.5, 0))])
    for z in (-0.75, 0.75):
        scene.obj("Leg", parent=b, components=[mesh("Box", (0.45, 0.46, 0.08), "Bumper", offset=(0.35, 0.23, z))])


def shelter_for(pose):
    """A bus shelter on the pavement beside the stop, its open side to the road."""
    at = stop_frame(pose)
    p = at((DOOR_POINT[0] + 4.6, 0, 1.5))
    return [round(p[0], 2), round(p[2], 2), round(pose[1] + 180, 2)]


# ---------------------------------------------------------------------------- levels
# Countdowns (seconds) are the slowest vehicle's autopilot time plus 25 % or more (about
# 30 % where the clock is tight), rounded up (tests/e2e/level_times_test.cpp holds them to
# it); the scripted stops' waits count against the clock.
# A pose is ((x, y, z), yaw): on a lane, facing the way of traffic.
def north(x, z): return ((x + 3, PARK_HEIGHT, z), 0)
def south(x, z): return ((x - 3, PARK_HEIGHT, z), 180)
def east(z, x, lane=3): return ((x, PARK_HEIGHT, z - lane), 90)
def west(z, x, lane=3): return ((x, PARK_HEIGHT, z + lane), -90)


def spawn_of(pose):
    (x, _, z), yaw = pose
    return ((x, SPAWN_HEIGHT, z), yaw)


# The timed sequences' waits of the stops (the mission scripts fix them), s.
WAITS = {"Level_2": 8, "Drop": 8, "Level_3": 8, "Drop1": 8, "Level_4": 6, "Drop3": 5, "Level_5": 8, "Drop2": 8,
         "Level6": 8, "Level6Drop": 5, "Level7": 5, "Level7Drop": 5, "Level8": 6, "Level8Drop": 8, "Level9": 8,
         "Level9Drop": 8, "level10": 8, "Level10Drop": 5}

# Shared places: the fuel station's pump bay (levels 3 and 8 park there alike, so the
# nozzle and the attendant serve both) and the checkpoint at the bridge head (5 and 9).
# The scene parks the vehicle in the west bay beside the west pump, facing the road for
# the way out; the stop's volume reaches from that bay over the middle lane (10 m wide
# between the islands, straight in from the road, clear of the canopy's pillars) to the
# east island, so a bus that rolls in under the canopy at any angle is in.
PUMP_POSE = ((151.6, PARK_HEIGHT, 104.0), 180)
PUMP_VOLUME, PUMP_VOLUME_AT = (13, 3, 14), (-3.9, 0.5)
CHECKPOINT_POSE = south(40, -172)
SPEED_CHECK_POSE = east(0, 166, lane=7)

LEVELS = [
    {"number": 1, "time": "Morning", "spawn": north(40, -130), "stop": east(0, 85, lane=7),
     "objective": "Drive to the bus stop. Follow the blue line: arrows or WASD to steer and drive, space to brake.",
     "coins": 100, "gems": 0, "timed": None},
    {"number": 2, "time": "Noon", "spawn": east(-80, -110), "pickup": north(-40, -40), "drop": north(-40, 130),
     "objective": "Pick the passengers up at the stop, then take them through the roundabout to the park.",
     "coins": 150, "gems": 0, "timed": None},
    {"number": 3, "time": "Noon", "spawn": east(80, 50), "pickup": east(80, 95), "middle": PUMP_POSE, "drop": north(200, 130),
     "objective": "Pick the passengers up, fill the tank at the fuel station, then drop them off. Mind the clock!",
     # The first timed level: two and a half minutes, under three times the autopilot's
     # 56 s: new players miss the fuel station's driveway, which is right after the turn,
     # and lose half a minute getting onto the forecourt (two play tests failed at 93 s).
     "coins": 200, "gems": 2, "timed": 150},
    {"number": 4, "time": "Evening", "spawn": north(120, -120), "pickup": north(120, -45), "middle": SPEED_CHECK_POSE,
     "drop": north(200, 45),
     "objective": "Pick the passengers up and stop at the speed camera on the avenue for the officer's check.",
     "coins": 250, "gems": 0, "timed": None},
    {"number": 5, "time": "Morning", "spawn": south(40, -30), "pickup": south(40, -115), "middle": CHECKPOINT_POSE,
     "drop": east(-236, 90),
     "objective": "Pick the passengers up, pass the security check at the bridge and drop them across the river.",
     "coins": 300, "gems": 5, "timed": 96},
    {"number": 6, "time": "Noon", "spawn": east(-80, -160), "pickup": east(-80, -85), "drop": east(-236, 150),
     "objective": "A long trip: pick the passengers up and take them across the bridge to the south bank.",
     "coins": 350, "gems": 0, "timed": None},
    {"number": 7, "time": "Evening", "spawn": north(-200, -150), "pickup": north(-200, -45), "drop": east(160, -115),
     "objective": "Pick the passengers up and take them round the bend to the north side. Be quick!",
     "coins": 400, "gems": 3, "timed": 68},
    {"number": 8, "time": "Night", "spawn": north(200, -60), "pickup": north(200, 30), "middle": PUMP_POSE, "drop": north(40, 125),
     "objective": "Pick the passengers up, refuel at the station, then drop them off in the north.",
     "coins": 450, "gems": 0, "timed": None},
    {"number": 9, "time": "Noon", "spawn": south(40, 60), "pickup": south(40, -40), "middle": CHECKPOINT_POSE,
     "drop": west(-236, -20),
     "objective": "Pick the passenger up, pass the security check and drop him on the south bank in time.",
     "coins": 500, "gems": 5, "timed": 110},
    {"number": 10, "time": "Night", "spawn": east(-236, -100), "pickup": east(-236, 0), "drop": north(120, 130),
     "objective": "The longest run: from the south bank over the bridge to the far north-east of town.",
     "coins": 600, "gems": 10, "timed": 115},
]


class Gameplay:
    def __init__(self):
        self.s = Scene()
        self.shelters = []
        self.levels = []          # Level_Data records
        self.pickups, self.dropoffs, self.droop = [], [], []
        self.m1 = {}              # OnTrigerPlayScript fields of the level objects
        self.m2 = {}              # OnTrigerPlay fields
        # Final drop-offs whose sequences hide no marker: the level's completion hides them.
        self.final_markers = []
        # Every level's last stop: the countdown holds still once its scene takes the bus.
        self.final_tags = []

    def vehicle_ids(self):
        return ["vehicle%d" % i for i in range(len(VEHICLES))]

    # Every stop lives outside the level objects, hidden until the level loader or a
    # mission row shows it: so the markers that fields of several levels name (`Pick`)
    # exist in every level, and hiding another level's marker does nothing.

    # -- level 1: a single stop
    def level1(self, lv, root):
        s = self.s
        pose = lv["stop"]
        stop = stop_marker(s, None, "L1Stop", pose, "StopMarker", "Level_1", active=False)
        self.shelters.append(shelter_for(pose))
        finish = s.obj("L1Finish", id="L1Finish", parent=root, active=False, position=(pose[0][0], 0, pose[0][2]))
        chars = s.obj("L1Characters", id="L1Characters", parent=root, active=False, position=(pose[0][0], 0, pose[0][2]))
        scene_camera(s, stop, "L1Camera", pose)
        self.m1.update(Element=marker_of("L1Stop"), position_1=r3(pose[0]), rotation_1=[0, pose[1], 0], Camera6="L1Camera")
        return stop, finish, chars

    # -- helpers shared by the levels
    def pickup(self, id, pose, tag, walkers, camera=True, hides_itself=False):
        """A pickup stop: marker with its volume, shelter, boarding walkers, scene camera.
        `walkers` are (id, kind, shirt), one per door."""
        stop = stop_marker(self.s, None, id, pose, "StopMarker", tag, active=False, hides_itself=hides_itself)
        self.shelters.append(shelter_for(pose))
        for door, (wid, kind, shirt) in enumerate(walkers):
            boarding(self.s, stop, wid, pose, door, kind, shirt, self.vehicle_ids(), SEATS[door], WAITS[tag])
        if camera:
            scene_camera(self.s, stop, id + "Camera", pose)
        if id in DRIVING_CAPTIONS:
            stop_caption(self.s, stop, tag)
        return stop

    def dropoff(self, id, pose, tag, walkers, camera=True):
        """A drop-off stop, the last of its level: marker with its volume, shelter, alighting
        walkers, scene camera. A single passenger takes the second door's long walk."""
        stop = stop_marker(self.s, None, id, pose, "DropMarker", tag, active=False)
        self.final_tags.append(tag)
        self.shelters.append(shelter_for(pose))
        doors = (1,) if len(walkers) == 1 else (0, 1)
        for door, (wid, kind, shirt) in zip(doors, walkers):
            alighting(self.s, stop, wid, pose, door, kind, shirt, WAITS[tag])
        if camera:
            scene_camera(self.s, stop, id + "Camera", pose)
        if id in DRIVING_CAPTIONS:
            stop_caption(self.s, stop, tag)
        return stop

    @staticmethod
    def pose_fields(pos_name, rot_name, pose):
        return {pos_name: r3(pose[0]), rot_name: [0, pose[1], 0]}

    def fuel_stop(self, id, tag):
        """The pump bay stop: its volume, and a "refuel here" sign that goes with its marker."""
        stop = stop_marker(self.s, None, id, PUMP_POSE, "StopMarker", tag, active=False, volume=PUMP_VOLUME,
                           volume_at=PUMP_VOLUME_AT)
        self.s.obj("RefuelSign", parent=self.s_marker(stop), position=(150, 0, 92), rotation=[0, 180, 0], components=[
            mesh("Box", (3, 1.2, 0.2), "StopMarker", offset=(0, 3.2, 0)), mesh("Cylinder", (0.2, 2.6, 0.2), "Bumper",
                                                                                  offset=(0, 1.3, 0))])
        stop_caption(self.s, stop, tag)
        return stop

    @staticmethod
    def s_marker(stop):
        return next(c for c in stop["children"] if c.get("id") == marker_of(stop["id"]))

    # -- level 2: pickup "Level_2", drop-off "Drop"
    def level2(self, lv, root):
        s = self.s
        pick, drop = lv["pickup"], lv["drop"]
        stop = self.pickup("L2Pickup", pick, "Level_2", [("L2Walk", "PassengerAnimation1", "ShirtRed"),
                                                         ("L2Walk1", "PassengerAnimation3", "ShirtGreen")], camera=False)
        scene_camera(s, stop, "L2Camera1", pick)
        dropoff = self.dropoff("L2Drop", drop, "Drop", [("L2Walk2", "DropPassenger", "ShirtOrange"),
                                                        ("L2Walk3", "DroopPassenger3", "ShirtBlue")], camera=False)
        scene_camera(s, dropoff, "L2Camera3", drop)
        chars = s.obj("L2Characters", id="L2Characters", parent=root, active=False,
                      position=(drop[0][0], 0, drop[0][2]))
        # `Pick` is the pickup marker: level 5's pickup sequence hides it too, harmlessly.
        self.m1.update(Walk="L2Walk", Walk1="L2Walk1", Camera1="L2Camera1", position=r3(pick[0]),
                       rotation=[0, pick[1], 0], Pick=marker_of("L2Pickup"), Drop=marker_of("L2Drop"),
                       Camera3="L2Camera3", Walk2="L2Walk2", Walk3="L2Walk3", Position_2=r3(drop[0]),
                       Rotation_2=[0, drop[1], 0])
        return stop, dropoff, chars

    # -- level 3: pickup "Level_3", fuel scene "Pump1", drop-off "Drop1"
    def level3(self, lv, root):
        stop = self.pickup("L3Pickup", lv["pickup"], "Level_3", [("L3Walk3", "PassengerAnimation", "ShirtRed"),
                                                                 ("L3Walk4", "PassengerAnimation3", "ShirtGreen")],
                           camera=False)
        pump = self.fuel_stop("L3Pump", "Pump1")
        final = self.dropoff("L3Drop", lv["drop"], "Drop1", [("L3Walk5", "DropPassenger1", "ShirtOrange"),
                                                             ("L3Walk6", "DroopPassenger4", "ShirtBlue")], camera=False)
        self.s.obj("L3Elements", id="L3Elements", parent=root, position=(156, 0, 96), components=[
            mesh("Cone", (1.0, 1.4, 1.0), "StopMarker", offset=(0, 4.5, 0))], rotation=[180, 0, 0])
        self.m1.update(Target_3=marker_of("L3Pickup"), walk3="L3Walk3", walk4="L3Walk4", walk5="L3Walk5",
                       walk6="L3Walk6", Drop1=marker_of("L3Drop"), Elements="L3Elements",
                       gasStation_1=marker_of("L3Pump"))
        self.m1.update(self.pose_fields("position_3", "rotation_3", lv["pickup"]))
        self.m1.update(self.pose_fields("position__3", "rotation__3", PUMP_POSE))
        self.m1.update(self.pose_fields("position__4", "rotation__4", lv["drop"]))
        return stop, pump, final

    # -- level 4: pickup "Level_4", speed check "SpeedCheckCamera", drop-off "Drop3"
    def level4(self, lv, root):
        s = self.s
        stop = self.pickup("L4Pickup", lv["pickup"], "Level_4", [("L4Walk7", "PassengerAnimation1", "ShirtRed"),
                                                                 ("L4Walk8", "PassengerAnimation", "ShirtBlue")])
        check = stop_marker(s, None, "L4SpeedCheck", SPEED_CHECK_POSE, "StopMarker", "SpeedCheckCamera", active=False)
        self.speed_check_officer(check)
        final = self.dropoff("L4Drop", lv["drop"], "Drop3", [("L4Walk9", "DroopPassenger2", "ShirtOrange"),
                                                             ("L4Walk10", "DroopPassenger3", "ShirtGreen")])
        self.final_markers.append(marker_of("L4Drop"))
        self.m1.update(Policeofficer="L4Officer", Target_4=marker_of("L4Pickup"), Target_5=marker_of("L4SpeedCheck"),
                       Camera13="L4PickupCamera", Camera14="L4DropCamera", Camera7="L4Camera7", walk7="L4Walk7",
                       walk8="L4Walk8", walk9="L4Walk9", walk10="L4Walk10", SpeedCheckCamera="L4SpeedCheck")
        self.m1.update(self.pose_fields("position_4", "rotation_4", lv["pickup"]))
        self.m1.update(self.pose_fields("position_5", "rotation_5", SPEED_CHECK_POSE))
        self.m1.update(self.pose_fields("position_6", "rotation_6", lv["drop"]))
        return stop, check, final

    def speed_check_officer(self, check):
        """The officer steps off the pavement ahead of the parked vehicle, walks round its
        front to the driver's window (the driver sits on the left) and stops there, inside
        the check's 8 s; the scene camera watches from the pavement ahead."""
        s = self.s
        at = stop_frame(SPEED_CHECK_POSE)
        route = [(3.6, 8.4), (2.4, 8.0), (0.0, 7.7), (-1.9, 7.0), (-2.3, 5.8), (-2.2, 4.6)]
        officer_ids = [waypoint(s, check, "L4Officer%d" % k, at(local3(p)), "Officer%d" % k)["id"]
                       for k, p in enumerate(route, start=1)]
        s.obj("L4DriverWindow", id="L4DriverWindow", parent=check, position=at((-1.3, 1.8, 4.4)))
        start = at((4.4, 0, 9.6))
        person(s, check, "Policeofficer", "L4Officer", start, look_rotation(start, at(local3(route[0])))[1], "Uniform",
               "Uniform", extra=[comp("PoliceofficerCheckung", ikActive=True, lookObj="L4DriverWindow",
                                      **{"target%d" % k: officer_ids[k - 1] for k in range(1, 7)})])
        # The officer's animator waits for the check to switch it on.
        check["children"][-1]["components"][1]["enabled"] = False
        scene_camera(s, check, "L4Camera7", SPEED_CHECK_POSE, local_eye=(7, 3.2, 15), local_look=(-0.5, 1.2, 6))

    def checkpoint_levels(self, lv, n, tags, walkers_in, walkers_out):
        """Levels 5 and 9: pickup, the security check, the final drop under DropPoint. The
        check's sequence hides no marker: its marker goes as the route moves on."""
        s = self.s
        # Level 5's pickup and drop-off keep the driving view; level 9's cut to cameras.
        stop = self.pickup("L%dPickup" % n, lv["pickup"], tags[0], walkers_in, camera=n == 9)
        check = stop_marker(s, None, "L%dCheck" % n, CHECKPOINT_POSE, "StopMarker", tags[1], active=False,
                            hides_itself=True)
        scene_camera(s, check, "L%dCamera11" % n, CHECKPOINT_POSE, local_eye=(-7, 4.5, 10), local_look=(-1.5, 1, 0))
        drop_point = self.dropoff("L%dDropPoint" % n, lv["drop"], tags[2], walkers_out, camera=n == 9)
        self.final_markers.append(marker_of("L%dDropPoint" % n))
        return stop, check, drop_point

    def level5(self, lv, root):
        stop, check, drop_point = self.checkpoint_levels(
            lv, 5, ("Level_5", "SecurityCheckPoint", "Drop2"),
            [("L5Walk11", "PassengerAnimation", "ShirtRed"), ("L5Walk12", "PassengerAnimation1", "ShirtBlue")],
            [("L5Walk13", "DropPassenger", "ShirtGreen"), ("L5Walk14", "DroopPassenger4", "ShirtOrange")])
        marker = self.s.obj("L5DropCharacters", id="L5DropCharacters", parent=root, active=False,
                            position=(lv["drop"][0][0], 0, lv["drop"][0][2]))
        self.m1.update(DropPoint="L5DropPoint", Target4=marker_of("L5Pickup"), Camera11="L5Camera11", walk11="L5Walk11",
                       walk12="L5Walk12", walk13="L5Walk13", walk14="L5Walk14")
        self.m1.update(self.pose_fields("position__5", "rotation__5", lv["pickup"]))
        self.m1.update(self.pose_fields("position__6", "rotation__6", lv["drop"]))
        self.m1.update(self.pose_fields("position__7", "rotation__7", CHECKPOINT_POSE))
        return stop, check, marker

    # -- level 6: "Level6" pickup, "Level6Drop"
    def level6(self, lv, root):
        stop = self.pickup("L6Pickup", lv["pickup"], "Level6", [("L6Walk", "PassengerAnimation1", "ShirtGreen"),
                                                                ("L6Walk1", "PassengerAnimation3", "ShirtRed")])
        drop = self.dropoff("L6Drop", lv["drop"], "Level6Drop", [("L6Walk2", "DroopPassenger2", "ShirtBlue"),
                                                                 ("L6Walk3", "DroopPassenger3", "ShirtOrange")])
        chars = self.s.obj("L6Characters", id="L6Characters", parent=root, active=False)
        self.m2.update(Walk="L6Walk", Walk1="L6Walk1", Walk2="L6Walk2", Walk3="L6Walk3", Camera1="L6PickupCamera",
                       Level6Camera1="L6DropCamera", level6Pickup=marker_of("L6Pickup"), level6Droop=marker_of("L6Drop"))
        self.m2.update(self.pose_fields("level6Position", "level6Rotation", lv["pickup"]))
        self.m2.update(self.pose_fields("level6DropPosition", "level6DropRotation", lv["drop"]))
        return stop, drop, chars

    # -- level 7: "Level7" pickup, "Level7Drop" (no camera cuts)
    def level7(self, lv, root):
        stop = self.pickup("L7Pickup", lv["pickup"], "Level7", [("L7Walk0", "PassengerAnimation3", "ShirtBlue"),
                                                                ("L7Walk1", "PassengerAnimation", "ShirtRed")],
                           camera=False)
        drop = self.dropoff("L7Drop", lv["drop"], "Level7Drop", [("L7Walk2", "DroopPassenger4", "ShirtGreen"),
                                                                 ("L7Walk3", "DroopPassenger2", "ShirtOrange")],
                            camera=False)
        self.final_markers.append(marker_of("L7Drop"))
        chars = self.s.obj("L7Characters", id="L7Characters", parent=root, active=False)
        self.m2.update(Walk_0="L7Walk0", Walk_1="L7Walk1", Walk_2="L7Walk2", Walk_3="L7Walk3",
                       level7Pickup=marker_of("L7Pickup"), level7Droop=marker_of("L7Drop"))
        self.m2.update(self.pose_fields("level7Position", "level7rotation", lv["pickup"]))
        self.m2.update(self.pose_fields("level7DropPosition", "level7DropRotation", lv["drop"]))
        return stop, drop, chars

    # -- level 8: "Level8" pickup, fuel scene "Pump", "Level8Drop"
    def level8(self, lv, root):
        stop = self.pickup("L8Pickup", lv["pickup"], "Level8", [("L8Walk3", "PassengerAnimation1", "ShirtOrange"),
                                                                ("L8Walk4", "PassengerAnimation3", "ShirtBlue")],
                           camera=False)
        pump = self.fuel_stop("L8Pump", "Pump")
        final = self.dropoff("L8Drop", lv["drop"], "Level8Drop", [("L8Walk5", "DropPassenger1", "ShirtRed"),
                                                                  ("L8Walk6", "DroopPassenger3", "ShirtGreen")],
                             camera=False)
        self.m2.update(Target_3=marker_of("L8Pickup"), walk3="L8Walk3", walk4="L8Walk4", walk5="L8Walk5",
                       walk6="L8Walk6", Drop1=marker_of("L8Drop"), gasStation_1=marker_of("L8Pump"))
        self.m2.update(self.pose_fields("level8Position", "level8Rotation", lv["pickup"]))
        self.m2.update(self.pose_fields("level8DropPosition", "level8DropRotation", PUMP_POSE))
        self.m2.update(self.pose_fields("level8DropP", "level8DropR", lv["drop"]))
        # The first script's plain "Pump" row parks at the same place.
        self.m1.update(self.pose_fields("position3", "rotation3", PUMP_POSE))
        return stop, pump, final

    def level9(self, lv, root):
        stop, check, drop_point = self.checkpoint_levels(
            lv, 9, ("Level9", "SecurityCheck", "Level9Drop"), [("L9Walk12", "PassengerAnimation", "ShirtGreen")],
            [("L9Walk14", "DropPassenger", "ShirtRed")])
        marker = self.s.obj("L9DropCharacters", id="L9DropCharacters", parent=root, active=False,
                            position=(lv["drop"][0][0], 0, lv["drop"][0][2]))
        self.m2.update(DropPoint="L9DropPoint", Target4=marker_of("L9Pickup"), Camera11="L9Camera11",
                       Camera9="L9PickupCamera", Camera7="L9DropPointCamera", walk12="L9Walk12", walk14="L9Walk14")
        self.m2.update(self.pose_fields("position__5", "rotation__5", lv["pickup"]))
        self.m2.update(self.pose_fields("position__6", "rotation__6", lv["drop"]))
        self.m2.update(self.pose_fields("position__7", "rotation__7", CHECKPOINT_POSE))
        return stop, check, marker

    # -- level 10: "level10" pickup, "Level10Drop" (the longest run). Its pickup sequence
    # hides no marker: the marker goes as the route moves on to the drop-off.
    def level10(self, lv, root):
        stop = self.pickup("L10Pickup", lv["pickup"], "level10", [("L10Walk8", "PassengerAnimation1", "ShirtRed")],
                           hides_itself=True)
        drop = self.dropoff("L10Drop", lv["drop"], "Level10Drop", [("L10Walk11", "DropPassenger1", "ShirtBlue")])
        chars = self.s.obj("L10Characters", id="L10Characters", parent=root, active=False)
        self.m2.update(Walk8="L10Walk8", Walk11="L10Walk11", Camera="L10PickupCamera", Camera13="L10DropCamera",
                       level10Pickup=marker_of("L10Pickup"), level10Droop=marker_of("L10Drop"))
        self.m2.update(self.pose_fields("level10Position", "level10Rotation", lv["pickup"]))
        self.m2.update(self.pose_fields("level10DropPosition", "level10DropRotation", lv["drop"]))
        return stop, drop, chars

    # -- things several levels use: the fuel scene's actors, the checkpoint, the station
    # doors, the road works (outside every level object)
    def shared(self):
        s = self.s
        at = stop_frame(PUMP_POSE)
        station = s.obj("FuelScene", id="fuelScene")
        # The attendant stands at the pump island's end, facing along the vehicle, and both
        # ends of the nozzle's glide (its holster and the filler) lie within his right
        # arm's reach, so his hand holds it all the way.
        filler = at((-1.6, 1.3, -2.5))
        pump_side = at((-2.25, 1.25, -2.55))
        s.obj("NozzlePlace", id="nozzlePlace", parent=station, position=filler)
        s.obj("Nozzle", id="nozzle", parent=station, position=pump_side,
              components=[mesh("Box", (0.25, 0.25, 0.6), "Bumper")])
        s.obj("FuelLerp", id="fuelLerp", parent=station, components=[
            comp("lerp", pointA="nozzle", pointB="nozzlePlace", interpolateAmount=1.5, star=False)])
        person(s, station, "Attendant", "attendant", at((-2.17, 0, -2.75)), PUMP_POSE[1], "HiVis", "TrousersGrey",
               body=False, extra=[comp("FuelHand", ikActive=True, rightHandObj="nozzle")])
        # The kiosk's doors open when a vehicle rolls onto the forecourt.
        kiosk = s.obj("StationDoors", id="stationDoors", position=(160, KERB, 116.9))
        for did, x, ctl in (("stationDoor1", -1.2, "Door_Open"), ("stationDoor2", 1.2, "Door_Open1")):
            d = s.obj("StationDoor", id=did, parent=kiosk, position=(x, 1.1, 0), components=[
                comp("Animator", enabled=False, controller=ctl, applyRootMotion=False)])
            hinge = s.obj("Hinge", parent=d, position=(-x, 0, 0))
            s.obj("Panel", parent=hinge, components=[mesh("Box", (1.2, 2.2, 0.1), "VehicleGlass",
                                                          offset=(x / 2, 0, 0))])
        s.obj("StationDoorVolume", tag="StationDoor", position=(156, 1.5, 96), components=[box_trigger((30, 3, 6))])
        # The security checkpoint: a barrier arm (no collider: it can never trap the bus) and the guard.
        cat = stop_frame(CHECKPOINT_POSE)
        barrier = s.obj("SecurityCheckPoint", id="securityCheckPoint", position=cat((3.3, 0, 7)),
                        rotation=[0, CHECKPOINT_POSE[1] - 90, 0],
                        components=[comp("Animator", enabled=False, controller="Barrier", applyRootMotion=False),
                                    mesh("Box", (0.5, 1.2, 0.5), "Stone", offset=(0, 0.6, 0))])
        arm = s.obj("Arm", parent=barrier, position=(0, 1.0, 0))
        s.obj("Bar", parent=arm, components=[mesh("Box", (0.18, 0.18, 7.5), "StopMarker", offset=(0, 0, 3.8))])
        # From the booth's pavement to the driver's window (the driver sits on the left).
        guard_route = [cat((-8.0, KERB, 3.8)), cat((-6.4, 0, 4.2)), cat((-4.6, 0, 4.6)), cat((-3.4, 0, 4.8)),
                       cat((-2.8, 0, 4.6)), cat((-2.3, 0, 4.4))]
        guard = s.obj("CheckpointGuardRoute", id="guardRoute")
        ids = [waypoint(s, guard, "Guard%d" % k, p, "Officer%d" % k, size=1.1)["id"] for k, p in enumerate(guard_route, 1)]
        s.obj("CheckpointDriverWindow", id="guardLook", parent=guard, position=cat((-1.3, 1.8, 4.4)))
        person(s, guard, "Guard", "guard", cat((-9.2, KERB, 3.5)), CHECKPOINT_POSE[1] - 90, "Uniform", "Uniform",
               extra=[comp("PoliceofficerCheckung", ikActive=True, lookObj="guardLook",
                           **{"target%d" % k: ids[k - 1] for k in range(1, 7)})])
        guard["children"][-1]["components"][1]["enabled"] = False
        # Road works on two quiet streets: cones and crates that fail the level on the third hit.
        works = s.obj("RoadWorks")
        for k, (x, z) in enumerate([(-123.5, 20), (-123.5, 26), (-123.5, 32), (-121, 38), (150, -163.5), (156, -163.5),
                                    (162, -163.5), (168, -161)]):
            crate = k % 4 == 3
            s.obj("Crate" if crate else "Cone", parent=works, tag="Pickable", position=(x, 0.6 if crate else 0.45, z),
                  components=[comp("RigidBody", mass=25 if crate else 8, linearDrag=0.2, angularDrag=0.5),
                              comp("BoxCollider", size=[1.1, 1.1, 1.1] if crate else [0.6, 0.9, 0.6])] +
                  [mesh("Box", (1.1, 1.1, 1.1), "Crate") if crate else mesh("Cone", (0.6, 0.9, 0.6), "Cone", segments=8)])
        self.m1.update(lerp="fuelLerp", reactTransform="fuelGauge", StationDoor1="stationDoor1",
                       StationDoor2="stationDoor2", SecurityCheckPoint="securityCheckPoint", Walk5="guard")
        self.m2.update(lerp="fuelLerp", reactTransform="fuelGauge", SecurityCheckPoint="securityCheckPoint",
                       Walk5="guard")

    # -- what makes the town move: an airliner circling high over it (a pivot that turns
    # and carries it round) and the fuel station's yard gate sliding open as a level starts
    def ambient(self):
        s = self.s
        pivot = s.obj("SkyPivot", position=(0, 90, 0), components=[comp("PlaneMovement", speedY=0.06)])
        plane = s.obj("Airliner", parent=pivot, position=(0, 0, 190), rotation=[0, 90, 0])
        for name, size, offset in (("Fuselage", (1.6, 1.6, 14), (0, 0, 0)), ("Wings", (16, 0.25, 2.4), (0, -0.2, 0.6)),
                                   ("Tail", (0.25, 2.6, 1.8), (0, 1.4, -6.2)), ("Stabiliser", (5, 0.2, 1.4), (0, 0.2, -6.2))):
            s.obj(name, parent=plane, components=[mesh("Box", size, "Whitewall", offset=offset)])
        gate = s.obj("YardGate", position=(186, KERB, 150), components=[
            comp("ControlSetting", _targetLocation=[192.5, KERB, 150], _mooveDuration=4, _moveEase="InOutSine")])
        s.obj("Panel", parent=gate, components=[mesh("Box", (6, 1.6, 0.12), "Bumper", offset=(0, 0.8, 0))])
        for x in (-2.8, 0, 2.8):
            s.obj("Bar", parent=gate, components=[mesh("Box", (0.1, 1.7, 0.16), "StopMarker", offset=(x, 0.85, 0))])

    # -- the closed road: the west end of the southern street behind road-works barriers.
    # No route crosses it (the route line is kept off it); a vehicle that drives through
    # the barriers enters the guard volume and fails the level.
    def closed_road(self):
        s = self.s
        z, west, east = -160, -188, -132
        road = s.obj("ClosedRoad", position=(0, 0, 0))
        faces = []
        for x, yaw in ((west, 90), (east, -90)):
            b = s.obj("RoadWorksBarrier", parent=road, position=(x, 0.04, z), rotation=[0, yaw, 0])
            for k, lateral in enumerate((-4.5, -1.5, 1.5, 4.5)):
                s.obj("Board", parent=b, position=(lateral, 0, 0), components=[
                    mesh("Box", (2.8, 0.45, 0.1), "RimRed" if k % 2 else "Whitewall", offset=(0, 0.9, 0)),
                    mesh("Box", (0.1, 0.9, 0.1), "Bumper", offset=(-1.2, 0.45, 0)),
                    mesh("Box", (0.1, 0.9, 0.1), "Bumper", offset=(1.2, 0.45, 0))])
            sign = s.obj("RoadClosedSign", parent=b, position=(0, 0, 0.4), components=[
                mesh("Box", (2.2, 1.1, 0.08), "RimRed", offset=(0, 2.1, 0)),
                mesh("Box", (1.8, 0.3, 0.1), "Whitewall", offset=(0, 2.1, 0)),
                mesh("Cylinder", (0.1, 1.6, 0.1), "Bumper", offset=(0, 0.8, 0))])
            # The guard volume's count, on a plate on top of the sign facing the traffic that
            # comes up to the barrier (the barrier's -z), clear of the boards in front.
            plate = s.obj("CountPlate", parent=sign, position=(0, 3.0, -0.03), rotation=[0, 180, 0], components=[
                mesh("Box", (1.2, 0.6, 0.05), "Whitewall")])
            faces.append(s.obj("CountFace", id="closedRoadFace%d" % len(faces), parent=plate, position=(0, 0, 0.03))["id"])
        # The count's label follows the plate nearest the camera on the screen, as if painted on it.
        board = s.obj("CounterBoard", parent=road, components=[
            comp("Canvas", scaleMode="ScaleWithScreenSize", referenceResolution=[1280, 720], matchWidthOrHeight=0.5,
                 sortingOrder=-5),
            comp("WorldLabel", label="closedRoadCount", boards=faces, boardSize=[1.2, 0.6], maxDistance=70, minFontSize=8)])
        s.obj("Count", id="closedRoadCount", parent=board, active=False, components=[
            comp("RectLayout", sizeDelta=[40, 20]),  # the label moves it onto the plate
            comp("Text", text="", fontSize=16, color=[0.7, 0.1, 0.1, 1], alignment="MiddleCenter", wrap=False)])
        s.obj("ClosedRoadGuard", parent=road, position=((west + east) / 2, 1.5, z), components=[
            box_trigger((east - west - 4, 3, ROAD_WIDTH)), comp("TriggerZone", MyText="closedRoadCount"),
            # Off the drivable mesh, so the route line never leads through it.
            comp("NavSurface", walkable=False, size=[east - west, 4, ROAD_WIDTH + 2])])

    def build_levels(self):
        for lv in LEVELS:
            n = lv["number"]
            root = self.s.obj("Level%d" % n, id="level%d" % n, active=False)
            stop, drop, chars = getattr(self, "level%d" % n)(lv, root)
            spawn = spawn_of(lv["spawn"])
            self.s.obj("SpawnPoint", id="spawn%d" % n, parent=root, position=spawn[0], rotation=[0, spawn[1], 0])
            self.pickups.append(stop["id"])
            self.dropoffs.append(drop["id"])
            self.droop.append(chars["id"])
            timed = lv["timed"]
            self.levels.append({
                "LevelObject": "level%d" % n, "SpawnPoint": "spawn%d" % n, "Objectives": lv["objective"],
                "isTimeBased": timed is not None, "Minutes": (timed or 0) // 60, "Seconds": (timed or 0) % 60,
                "isRewardBase": True, "coinReward": lv["coins"], "gemReward": lv["gems"]})

    # -- the driving view, the guide camera, the route line
    def cameras(self):
        s = self.s
        s.obj("DrivingCamera", id="drivingCamera", components=[
            comp("Camera", fieldOfView=60, depth=0, farClip=700, clearColor=[0.62, 0.80, 0.95, 1]),
            comp("DrivingCamera", distance=14, height=5.5, lookHeight=1.8, followSpeed=5, turnSpeed=7,
                 parkingDistance=8, parkingHeight=26, clearance=0.4)],
            position=(0, 8, -20))
        s.obj("GuideCamera", id="guideCamera", position=(0, 140, 0), rotation=[90, 0, 0], components=[
            comp("Camera", fieldOfView=50, farClip=400, clearColor=[0.3, 0.35, 0.3, 1], targetTexture="Minimap"),
            comp("targetCameraForNav", offset=[0, 140, 0])])
        s.obj("RouteLine", id="routeLine", components=[
            comp("LineRenderer", width=1.6, color=[1, 1, 1, 1], material="RouteLine"),
            comp("MapeLine1", Bus=self.vehicle_ids())])
        s.obj("Sun", id="sun", rotation=[50, 35, 0], components=[comp("DirectionalLight", intensity=1.0, shadows=True)])
        s.obj("Traffic", id="traffic", components=[
            comp("TrafficSystem", seed=23, knockWarning="trafficKnock", knockText="trafficKnockText"),
            comp("PedestrianSystem", seed=29)])
        s.obj("NavSettings", components=[comp("NavSettings", cellSize=0.8, agentRadius=2.6, agentHeight=2.0,
                                              agentClimb=0.45)])

    def missions(self, vid):
        shared = dict(Door=vid + "Door", Door1=vid + "Door1", Door3=vid + "Door", Door4=vid + "Door1")
        f1 = dict(self.m1)
        f1.update(shared, Camera2="drivingCamera", Camera4="drivingCamera", Camera5="drivingCamera",
                  Camera8="drivingCamera", Camera12="drivingCamera", Camera15="drivingCamera",
                  canvas="drivingCanvas", Canvas="drivingCanvas", PopUp="popUp", PopUp1="popUp1",
                  MyText="popUpCount")
        f2 = dict(self.m2)
        f2.update(shared, Camera2="drivingCamera", Camera5="drivingCamera", Camera8="drivingCamera",
                  Camera10="drivingCamera", Camera12="drivingCamera", Camera14="drivingCamera",
                  Level6Camera2="drivingCamera", Canvas="drivingCanvas", Canvas1="drivingCanvas")
        return [comp("OnTrigerPlayScript", **f1), comp("OnTrigerPlay", **f2),
                comp("LastStopPausesClock", stops=self.final_tags)]

    def vehicles(self):
        spawn = spawn_of(LEVELS[0]["spawn"])
        for i, v in enumerate(VEHICLES):
            vehicle(self.s, i, v, spawn, self.missions)

    # -- the HUD: play group (PlayerOff), dialogs, driving controls
    def ui(self):
        s = self.s

        def rect(anchor, size, pos=(0, 0), pivot=None, amin=None, amax=None):
            return comp("RectLayout", anchorMin=list(amin or anchor), anchorMax=list(amax or anchor),
                        pivot=list(pivot or anchor), sizeDelta=list(size), anchoredPosition=list(pos))

        def panel(parent, name, id, anchor, size, pos, color, active=True, extra=None):
            return s.obj(name, id=id, parent=parent, active=active,
                         components=[rect(anchor, size, pos), comp("Image", color=color)] + (extra or []))

        def label(parent, name, id, text, size, font=28, color=(1, 1, 1, 1), anchor=(0.5, 0.5), pos=(0, 0),
                  align="MiddleCenter", pivot=None):
            return s.obj(name, id=id, parent=parent, components=[
                rect(anchor, size, pos, pivot=pivot),
                comp("Text", text=text, fontSize=font, color=list(color), alignment=align)])

        def button(parent, name, id, text, anchor, size, pos, color, clicks, active=True):
            b = s.obj(name, id=id, parent=parent, active=active, components=[
                rect(anchor, size, pos), comp("Image", color=color), comp("Button", onClick=clicks)])
            label(b, "Label", None, text, size, font=30)
            return b

        def ctl(op, arg=None):
            c = {"target": "gameController", "component": "KV_GameController", "operation": op}
            if arg is not None:
                c["arg"] = arg
            return c

        canvas = comp("Canvas", scaleMode="ScaleWithScreenSize", referenceResolution=[1280, 720], matchWidthOrHeight=0.5, screenMatchMode="Expand")
        hud = s.obj("HUD", id="hud", active=False, components=[canvas])
        coins = panel(hud, "Coins", "coinsPanel", (0, 1), (230, 60), (24, -20), [0, 0, 0, 0.45])
        # a coin, then the balance
        label(coins, "Icon", None, "\u25cf", (40, 60), font=34, color=(1, 0.83, 0.2, 1), anchor=(0, 0.5), pos=(12, 0),
              pivot=(0, 0.5))
        label(coins, "CoinsText", "coinsText", "0", (160, 60), font=32, color=(1, 0.86, 0.25, 1), anchor=(0, 0.5),
              pos=(58, 0), pivot=(0, 0.5), align="MiddleLeft")
        s.obj("CashLabel", parent=coins, components=[comp("KV_CashUpdate", CashText="coinsText", cash=True)])
        timer = panel(hud, "Timer", "timer", (0.5, 1), (180, 60), (0, -20), [0, 0, 0, 0.45])
        label(timer, "TimerText", "timerText", "00:00", (180, 60), font=36)
        button(hud, "PauseButton", "pauseButton", "II", (1, 1), (72, 72), (-24, -20), [0.95, 0.45, 0.2, 1],
               [ctl("gamePause")])
        objective = panel(hud, "ObjectivePanel", "objectivePanel", (0.5, 1), (760, 90), (0, -96), [0.05, 0.1, 0.2, 0.75],
                          extra=[comp("HideAfterSeen", time=7)])
        label(objective, "ObjectiveText", "objectiveText", "", (730, 90), font=24)
        frame = s.obj("MinimapFrame", parent=hud, components=[rect((1, 1), (236, 236), (-20, -104)),
                                                               comp("Image", color=[1, 1, 1, 0.6])])
        s.obj("Minimap", parent=frame, components=[rect((0.5, 0.5), (228, 228)), comp("RawImage", texture="Minimap")])
        # The two popups sit in the middle, one above the other, clear of the hint on the left.
        pop = panel(hud, "CollisionWarning", "popUp", (0.5, 0.5), (500, 90), (0, 150), [0.85, 0.15, 0.1, 0.85])
        label(pop, "Text", None, "Careful! Hit the road works three times and the level fails", (400, 90), font=22,
              anchor=(0, 0.5), pos=(10, 0), pivot=(0, 0.5))
        label(pop, "Count", "popUpCount", "", (70, 90), font=40, anchor=(1, 0.5), pos=(-10, 0), pivot=(1, 0.5))
        # A knock into a traffic car: counted on its own, never a fail.
        knock = panel(hud, "TrafficKnockWarning", "trafficKnock", (0.5, 0.5), (460, 60), (0, -100),
                      [0.95, 0.55, 0.1, 0.88], active=False)
        label(knock, "Text", "trafficKnockText", "", (440, 60), font=24)
        self.hud_guidance(hud, pop, rect, panel, label)
        pop1 = panel(hud, "Level1Message", "popUp1", (0.5, 0.5), (640, 110), (0, 0), [0.1, 0.45, 0.2, 0.85],
                     active=False)
        gauge = panel(hud, "FuelGauge", "fuelGauge", (0.5, 1), (420, 56), (0, -200), [0, 0, 0, 0.55], active=False)
        label(gauge, "Caption", None, "FUEL", (90, 56), font=24, anchor=(0, 0.5), pos=(0, 0), pivot=(0, 0.5))
        s.obj("Fill", parent=gauge, components=[rect((1, 0.5), (290, 30), (-15, 0), pivot=(1, 0.5)),
                                                comp("Image", color=[0.3, 0.85, 0.35, 1], type="Filled",
                                                     fillMethod="Horizontal", fillAmount=0),
                                                comp("PetrolFillingBar", speed=0.22)])
        label(pop1, "Text", None, "Well driven! Stop at the marked bus stops to pick passengers up and set them down.",
              (600, 110), font=24)
        # Dialogs: not part of the play group, so they show after it has been hidden.
        dialogs = s.obj("Dialogs", id="dialogs", components=[comp("Canvas", scaleMode="ScaleWithScreenSize",
                                                                  referenceResolution=[1280, 720],
                                                                  matchWidthOrHeight=0.5, screenMatchMode="Expand", sortingOrder=5)])
        banner = panel(dialogs, "LevelCompleteText", "levelCompleteText", (0.5, 0.5), (640, 110), (0, 80),
                       [0.1, 0.55, 0.25, 0.9], active=False)
        label(banner, "Text", None, "Level complete!", (640, 110), font=54)
        fbanner = panel(dialogs, "LevelFailedText", "levelFailedText", (0.5, 0.5), (640, 110), (0, 80),
                        [0.7, 0.12, 0.1, 0.9], active=False)
        label(fbanner, "Text", None, "Level failed", (640, 110), font=54)
        def modal(name, id, size, color, hides=()):
            """A dialogue over a dimmed screen: the backdrop catches every pointer, the box sits
            in the middle; `hides` are shown again when the dialogue goes."""
            extra = [comp("HideWhileShown", targets=list(hides))] if hides else []
            back = s.obj(name, id=id, parent=dialogs, active=False, components=[
                comp("RectLayout", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5], sizeDelta=[0, 0],
                     anchoredPosition=[0, 0]), comp("Image", color=[0, 0, 0, 0.55])] + extra)
            return panel(back, "Panel", None, (0.5, 0.5), size, (0, 0), color)

        # The driving controls go while a level's outcome is up: nothing there to steer.
        done = modal("LevelComplete", "levelComplete", (680, 540), [0.05, 0.1, 0.2, 0.98], hides=["drivingCanvas"])
        label(done, "Title", None, "Level complete", (600, 70), font=46, anchor=(0.5, 1), pos=(0, -50))
        reward = s.obj("RewardCoins", id="rewardCoins", parent=done, components=[rect((0.5, 0.5), (440, 70), (0, 100))])
        label(reward, "Caption", None, "Reward", (200, 70), font=30, anchor=(0, 0.5), pos=(10, 0), align="MiddleLeft")
        label(reward, "Coin", None, "\u25cf", (40, 70), font=36, color=(1, 0.83, 0.2, 1), anchor=(0, 0.5), pos=(250, 0),
              pivot=(0, 0.5))
        label(reward, "Amount", "rewardText", "0", (150, 70), font=40, color=(1, 0.86, 0.25, 1), anchor=(0, 0.5),
              pos=(294, 0), pivot=(0, 0.5), align="MiddleLeft")
        button(done, "DoubleReward", "doubleReward", "2x reward (advert)", (0.5, 0.5), (440, 64), (0, 20),
               [0.55, 0.3, 0.85, 1], [ctl("doubleRewardBtn")])
        self.watch_replay(done, button, label)
        button(done, "Next", "nextButton", "Next level", (0.5, 0), (280, 72), (160, 40), [0.2, 0.7, 0.3, 1],
               [ctl("NextBtn")])
        button(done, "Menu", "doneMenu", "Levels", (0.5, 0), (240, 72), (-150, 40), [0.4, 0.4, 0.45, 1],
               [ctl("mainMenu")])
        failed = modal("LevelFailed", "levelFailed", (680, 360), [0.2, 0.05, 0.05, 0.98], hides=["drivingCanvas"])
        label(failed, "Title", None, "Level failed", (600, 70), font=46, anchor=(0.5, 1), pos=(0, -50))
        self.fail_reason(failed, label)
        button(failed, "Restart", "failRestart", "Try again", (0.5, 0), (280, 72), (160, 40), [0.2, 0.7, 0.3, 1],
               [ctl("restart")])
        button(failed, "Menu", "failMenu", "Levels", (0.5, 0), (240, 72), (-150, 40), [0.4, 0.4, 0.45, 1],
               [ctl("mainMenu")])
        pause = modal("PauseMenu", "pauseMenu", (720, 440), [0.05, 0.1, 0.2, 0.98])
        label(pause, "Title", None, "Paused", (600, 70), font=46, anchor=(0.5, 1), pos=(0, -45))
        for row, (caption, op, value) in enumerate((("Volume", "SetVolium", 1.0), ("Music", "SetLevel", 1.0))):
            y = 60 - row * 80
            label(pause, caption, None, caption, (160, 50), font=28, anchor=(0.5, 0.5), pos=(-200, y))
            track = s.obj(caption + "Slider", id="slider" + caption, parent=pause, components=[
                rect((0.5, 0.5), (320, 28), (60, y)), comp("Image", color=[0.3, 0.3, 0.35, 1]),
                comp("Slider", minValue=0.0001 if op == "SetLevel" else 0, maxValue=1, value=value,
                     fillRect="fill" + caption, handleRect="handle" + caption,
                     onValueChanged=[ctl(op)])] + ([comp("ShowStoredVolume")] if op == "SetVolium" else []))
            s.obj("Fill", id="fill" + caption, parent=track, components=[
                comp("RectLayout", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0, 0.5], sizeDelta=[0, 0],
                     anchoredPosition=[0, 0]), comp("Image", color=[0.2, 0.7, 1, 1])])
            s.obj("Handle", id="handle" + caption, parent=track, components=[
                rect((1, 0.5), (30, 44), (0, 0), pivot=(0.5, 0.5)), comp("Image", color=[1, 1, 1, 1])])
        # Three buttons of one size, centred with a gap between them.
        for name, id, text, x, color, clicks in (
                ("Menu", "pauseMenuButton", "Levels", -225, [0.4, 0.4, 0.45, 1], [ctl("Times"), ctl("mainMenu")]),
                ("Restart", "pauseRestart", "Restart", 0, [0.9, 0.6, 0.2, 1], [ctl("Times"), ctl("restart")]),
                ("Resume", "resumeButton", "Resume", 225, [0.2, 0.7, 0.3, 1], [ctl("resume")])):
            button(pause, name, id, text, (0.5, 0), (205, 72), (x, 40), color, clicks)
        loading = panel(dialogs, "LoadingScreen", "loadingScreen", (0.5, 0.5), (1280, 720), (0, 0), [0.05, 0.08, 0.12, 1],
                        active=False)
        label(loading, "Text", None, "Loading...", (600, 90), font=48)

        # Subtitles: a canvas of their own over the stop scenes' captions and under the
        # dialogs, the box low in the middle between the arrows and the pedals, over the
        # speedometer and the caption strip; a row holds two lines (a caption is long).
        words = s.obj("SubtitleCanvas", id="subtitleCanvas", components=[
            comp("Canvas", scaleMode="ScaleWithScreenSize", referenceResolution=[1280, 720], matchWidthOrHeight=0.5,
                 screenMatchMode="Expand", sortingOrder=4)])
        box = panel(words, "SubtitleBox", "subtitleBox", (0.5, 0), (496, 164), (0, 112), [0, 0, 0, 0.8], active=False)
        for i in range(3):
            label(box, "Line%d" % (i + 1), "subtitleLine%d" % (i + 1), "", (480, 52), font=20, anchor=(0.5, 1),
                  pos=(0, -4 - 52 * i), pivot=(0.5, 1), color=(1, 1, 0.85, 1))
        s.obj("Subtitles", parent=words, components=[
            comp("SubtitleBox", panel="subtitleBox", rows=["subtitleLine1", "subtitleLine2", "subtitleLine3"])])

        # Driving controls: arrows left and right on the left, pedals on the right.
        drive = s.obj("DrivingCanvas", id="drivingCanvas", components=[
            comp("Canvas", scaleMode="ScaleWithScreenSize", referenceResolution=[1280, 720], matchWidthOrHeight=0.5, screenMatchMode="Expand",
                 sortingOrder=1),
            comp("ControlSchemeView", arrowControls=["arrows", "pedals"], tiltControls=["pedals"], wheelControls=["pedals"],
                 joystickControls=["pedals"])])
        arrows = s.obj("Arrows", id="arrows", parent=drive, components=[rect((0, 0), (360, 160), (30, 30))])
        pedals = s.obj("Pedals", id="pedals", parent=drive, components=[rect((1, 0), (360, 200), (-30, 30))])
        # The player may play one-handed: both groups stacked at the left or the right edge.
        s.obj("OneHanded", parent=drive, components=[comp("OneHandedLayout", leftGroup="arrows", rightGroup="pedals")])
        for name, control, parent, anchor, pos, color in (
                ("Left", "Left", arrows, (0, 0), (0, 0), [1, 1, 1, 0.35]),
                ("Right", "Right", arrows, (1, 0), (0, 0), [1, 1, 1, 0.35]),
                ("Brake", "Brake", pedals, (0, 0), (0, 0), [0.9, 0.25, 0.2, 0.5]),
                ("Gas", "Gas", pedals, (1, 0), (0, 0), [0.3, 0.85, 0.35, 0.5])):
            b = s.obj(name, parent=parent, components=[rect(anchor, (150, 150), pos),
                                                       comp("Image", color=color),
                                                       comp("DriveControlButton", control=control)])
            label(b, "Label", None, {"Left": "<", "Right": ">", "Brake": "BRAKE", "Gas": "GAS"}[name], (150, 150),
                  font=40 if name in ("Left", "Right") else 28)
        self.driving_aid_buttons(drive, rect, label)

    # -- the HUD's guidance: speed, the hint and the distance to the objective, the edge
    # arrow, the way back to the road, and the knock count in words under the warning
    def hud_guidance(self, hud, warning, rect, panel, label):
        s = self.s
        speed = panel(hud, "Speedometer", "speedometer", (0.5, 0), (210, 64), (0, 24), [0, 0, 0, 0.5])
        label(speed, "SpeedText", "speedText", "0 km/h", (210, 64), font=34)
        goal = panel(hud, "ObjectiveHint", "objectiveHint", (0, 1), (360, 84), (24, -200), [0.05, 0.1, 0.2, 0.7])
        label(goal, "ObjectiveHintText", "hintText", "", (350, 40), font=22, anchor=(0.5, 1), pos=(0, -4))
        label(goal, "ObjectiveDistance", "distanceText", "", (350, 40), font=30, color=(1, 0.86, 0.25, 1), anchor=(0.5, 0),
              pos=(0, 4))
        arrow = panel(hud, "EdgeArrow", "edgeArrow", (0.5, 0.5), (64, 64), (0, 0), [1.0, 0.55, 0.1, 0.9], active=False)
        label(arrow, "EdgeArrowGlyph", "edgeArrowGlyph", ">", (64, 64), font=44, color=(0.1, 0.1, 0.1, 1))
        knock = label(warning, "KnockOf", "knockText", "", (320, 40), font=26, anchor=(0.5, 0), pos=(0, -26))
        knock["components"][0]["fields"]["pivot"] = [0.5, 1]
        s.obj("RoadGuideMarker", id="roadGuideMarker", active=False, components=[
            mesh("Cylinder", (3.0, 0.08, 3.0), "GuideMarker", offset=(0, 0.1, 0), segments=16),
            mesh("Cone", (1.0, 1.4, 1.0), "GuideMarker", offset=(0, 3.0, 0))])
        s.obj("RoadGuideLine", id="roadGuideLine", components=[
            comp("LineRenderer", width=1.0, color=[1.0, 0.55, 0.1, 0.9], material="GuideMarker")])
        s.obj("DrivingHud", parent=hud, components=[
            comp("DrivingHud", speedText="speedText", distanceText="distanceText", hintText="hintText",
                 knockText="knockText", edgeArrow="edgeArrow", edgeArrowText="edgeArrowGlyph",
                 viewCamera="drivingCamera", roadMarker="roadGuideMarker", roadLine="roadGuideLine",
                 arrowReach=[420, 230], keepClearOf=["hud", "drivingCanvas"])])

    # -- the drive just finished, played again: greyed out with one line when there is none
    def watch_replay(self, done, button, label):
        b = button(done, "WatchReplay", "watchReplay", "Watch replay", (0.5, 0.5), (440, 60), (0, -62),
                   [0.2, 0.5, 0.8, 1], [{"target": "watchReplay", "component": "WatchReplayButton",
                                         "operation": "watch"}])
        b["components"].append(comp("WatchReplayButton", message="watchReplayMessage"))
        label(done, "WatchReplayMessage", "watchReplayMessage", "", (600, 34), font=22, color=(1, 0.86, 0.25, 1),
              anchor=(0.5, 0.5), pos=(0, -112))

    # -- the failed panel says why
    def fail_reason(self, failed, label):
        reason = label(failed, "FailReason", "failReason", "", (600, 60), font=30, color=(1, 0.86, 0.25, 1),
                       anchor=(0.5, 1), pos=(0, -130))
        reason["components"].append(comp("FailReasonText"))

    # -- the driving canvas's own aids: the reset to the road and the camera's parking view
    # (keys R and C do the same)
    def driving_aid_buttons(self, drive, rect, label):
        s = self.s
        for name, id, text, pos, color, click in (
                ("ResetButton", "resetButton", "RESET", (-150, -356), [0.2, 0.25, 0.35, 0.8],
                 {"target": "vehicleRecovery", "component": "VehicleRecovery", "operation": "resetVehicle"}),
                ("ViewButton", "viewButton", "VIEW", (-20, -356), [0.2, 0.25, 0.35, 0.8],
                 {"target": "drivingCamera", "component": "DrivingCamera", "operation": "toggleView"})):
            b = s.obj(name, id=id, parent=drive, components=[
                rect((1, 1), (120, 64), pos, pivot=(1, 1)), comp("Image", color=color), comp("Button", onClick=[click])])
            label(b, "Label", None, text, (120, 64), font=24)

    # -- keeps the vehicle in the world and puts it back on the road
    def recovery(self):
        self.s.obj("VehicleRecovery", id="vehicleRecovery", components=[
            comp("VehicleRecovery", resetButton="resetButton", townHalf=268, fallDepth=-3, placeHeight=SPAWN_HEIGHT)])

    def controller(self):
        s = self.s
        s.obj("GameController", id="gameController", components=[
            comp("KV_GameController", mixer="GameMixer", PreviousScene="KV_LevelSelection", MainMenu="KV_MainMenu",
                 players=self.vehicle_ids(), playableLevels=len(LEVELS), levels=self.levels,
                 Game_Elements={
                     "levelCompleteText": "levelCompleteText", "LevelComplete": "levelComplete",
                     "levelFailedText": "levelFailedText", "LevelFailed": "levelFailed",
                     "levelCompleteReward": "rewardText", "gameCompleteRewardCoinsObj": "rewardCoins",
                     "doubleRewardBtn": "doubleReward", "PauseMenu": "pauseMenu", "LoadingScreen": "loadingScreen",
                     "Timer": "timer", "Timer_txt": "timerText", "objectivePanel": "objectivePanel",
                     "objectiveText": "objectiveText"},
                 PlayerOff="hud", Env="town",
                 # A finished level's last stop takes its marker with it, also where its
                 # sequence hides none (the other levels' markers are hidden already).
                 LevelCompleteEvent=[{"target": m, "component": "PanelSwitch", "operation": "Hide"}
                                     for m in self.final_markers]),
            # Each level's light, beside the level records (the quick drive picks at random).
            comp("TimeOfDay", times=[lv["time"] for lv in LEVELS], sun="sun", sky="drivingCamera"),
            comp("LevelLoader", PickUp=self.pickups, DropOff=self.dropoffs, MapPoint="routeLine",
                 DroopCharacters=self.droop)])
        # The player's colour-blind-safe palette for the pads, beacons and route line, and the
        # pause action of the keyboard and the pad.
        s.obj("Palette", components=[comp("PaletteApplier")])
        s.obj("PauseKeys", components=[comp("PauseAction", controller="gameController")])

    def write(self, path):
        self.shared()
        self.ambient()
        self.closed_road()
        self.build_levels()
        self.cameras()
        self.ui()
        self.vehicles()
        self.controller()
        self.recovery()
        def strip(objects):
            for o in objects:
                o.pop("__frame", None)
                strip(o.get("children", []))
        strip(self.s.objects)
        write_scene(path, "KV_Gameplay", self.s.objects,
                    assets={"textures": {"Minimap": {"width": 256, "height": 256, "renderTarget": True}},
                            "materials": materials(),
                            "paintPalettes": {"VehiclePaints": {"colors": PAINTS}},
                            "audioMixers": {"GameMixer": {"parameters": {"MusicVol": 0},
                                                          "groups": {"Music": "MusicVol", "Effects": ""}}}},
                    generators=[{"type": "Town", "name": "Town", "id": "town", "seed": 7,
                                 "shelters": self.shelters}])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "scenes", "KV_Gameplay.json"))
    args = ap.parse_args()
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    Gameplay().write(args.out)


if __name__ == "__main__":
    main()
