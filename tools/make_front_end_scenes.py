#!/usr/bin/env python3
"""Writes the front-end scene files: scenes/KV_Splash.json, KV_MainMenu.json,
KV_PlayerSelection.json and KV_LevelSelection.json.

    tools/make_front_end_scenes.py [--out scenes]

The menus are flat UI on a canvas laid out at 1920 x 1080 that follows the screen's height,
so a wider phone (19.5:9) gets more room at the sides and never less height; everything is
anchored to a corner, an edge or the centre. Touch targets are at least 130 canvas units
(48 dp on a phone 411 dp tall). Every scene declares the fonts (and materials) it uses, so
each one also loads on its own.
"""
import argparse
import math
import os

from scene_writer import write_scene

WHITE = [1, 1, 1, 1]
INK = [0.11, 0.13, 0.19, 1]
SKY = [0.52, 0.78, 0.96, 1]
NAVY = [0.12, 0.2, 0.34, 1]
PANEL = [0.13, 0.21, 0.36, 0.97]
DIM = [0.03, 0.05, 0.1, 0.72]
YELLOW = [1.0, 0.78, 0.16, 1]
GREEN = [0.2, 0.7, 0.34, 1]
RED = [0.88, 0.3, 0.25, 1]
BLUE = [0.2, 0.5, 0.9, 1]
GREY = [0.55, 0.58, 0.64, 1]
LIGHT = [0.93, 0.95, 0.98, 1]
GOLD = [1.0, 0.83, 0.2, 1]
CYAN = [0.35, 0.9, 1.0, 1]


def darker(c, f=0.72):
    return [round(c[0] * f, 3), round(c[1] * f, 3), round(c[2] * f, 3), c[3] if len(c) > 3 else 1]


FONTS = {
    "Bold": {"family": "DejaVu Sans", "bold": True},
    "Regular": {"family": "DejaVu Sans"},
}


def R(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, amax=None):
    amin = list(anchor)
    amx = list(amax) if amax else list(anchor)
    if pivot is None:
        pivot = list(anchor) if amx == amin else [0.5, 0.5]
    return {"type": "RectLayout", "fields": {"anchorMin": amin, "anchorMax": amx, "pivot": list(pivot),
                                             "sizeDelta": list(size), "anchoredPosition": list(pos)}}


def FILL(l=0, b=0, r=0, t=0):
    return {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                             "sizeDelta": [-(l + r), -(b + t)],
                                             "anchoredPosition": [(l - r) / 2, (b - t) / 2]}}


def IMG(color, ray=True, **extra):
    f = {"color": color}
    if not ray:
        f["raycastTarget"] = False
    f.update(extra)
    return {"type": "Image", "fields": f}


def TXT(s, size=40, color=WHITE, align="MiddleCenter", font="Bold", wrap=None):
    f = {"text": s, "fontSize": size, "color": color, "alignment": align, "font": font}
    if wrap is not None:
        f["wrap"] = wrap
    return {"type": "Text", "fields": f}


def call(target, comp, op, arg=None):
    c = {"target": target, "component": comp, "operation": op}
    if arg is not None:
        c["arg"] = arg
    return c


def BTN(on_click, interactable=True, target_graphic=None):
    f = {"onClick": on_click}
    if not interactable:
        f["interactable"] = False
    if target_graphic:
        f["targetGraphic"] = target_graphic
    return {"type": "Button", "fields": f}


def O(name, comps=(), children=(), id=None, active=True, tag=None):
    o = {}
    if id:
        o["id"] = id
    o["name"] = name
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def label(name, text, rect, size=40, color=WHITE, align="MiddleCenter", font="Bold", id=None, extra=()):
    return O(name, [rect, TXT(text, size, color, align, font)] + list(extra), id=id)


def button(name, text, rect, color, on_click, id=None, size=44, text_color=WHITE, children=(), active=True,
           edge=True, interactable=True, label_id=None):
    kids = []
    if edge:
        kids.append(O("Edge", [R((0, 0), (0, 0), (0, 10), amax=(1, 0), pivot=(0.5, 0)), IMG(darker(color), ray=False)]))
    if text is not None:
        kids.append(O("Label", [FILL(12, 14, 12, 6), TXT(text, size, text_color)], id=label_id))
    kids += list(children)
    return O(name, [rect, IMG(color), BTN(on_click, interactable)], kids, id=id, active=active)


def canvas(name, children, sorting=0, id=None, active=True, extra=()):
    return O(name, [{"type": "Canvas", "fields": {"scaleMode": "ScaleWithScreenSize",
                                                 "referenceResolution": [1920, 1080],
                                                 "matchWidthOrHeight": 1, "screenMatchMode": "Expand",
                                                 "sortingOrder": sorting}}] + list(extra),
             children, id=id, active=active)


def currency(name, text_id, coins, anchor, pos, pivot=None):
    """A coin or gem pill whose number is a KV_CashUpdate label."""
    glyph, tint = ("\u25cf", GOLD) if coins else ("\u25c6", CYAN)
    field = {"CashText": text_id, "cash": True} if coins else {"GemsText": text_id, "gems": True}
    return O(name, [R(anchor, pos, (300, 88), pivot=pivot), IMG([0.05, 0.08, 0.16, 0.62], ray=False)], [
        O("Icon", [R((0, 0.5), (14, 0), (64, 64)), TXT(glyph, 58, tint)]),
        O("Amount", [FILL(86, 0, 18, 0), TXT("0", 46, WHITE, "MiddleLeft"),
                     {"type": "KV_CashUpdate", "fields": field}], id=text_id),
    ])


# ---------------------------------------------------------------------------- backdrop


def town_backdrop(sky=SKY):
    """A flat town skyline over a road: the menus' backdrop (nothing in it takes pointers)."""
    bricks = [[0.78, 0.4, 0.3, 1], [0.95, 0.87, 0.7, 1], [0.62, 0.72, 0.86, 1], [0.9, 0.62, 0.45, 1],
              [0.7, 0.82, 0.66, 1], [0.86, 0.76, 0.9, 1]]
    houses = []
    x = -40
    widths = [220, 160, 260, 180, 240, 150, 210, 280, 170, 230, 190, 250, 160, 220]
    heights = [240, 330, 210, 380, 270, 350, 230, 300, 370, 250, 340, 260, 320, 290]
    for i, (w, h) in enumerate(zip(widths, heights)):
        c = bricks[i % len(bricks)]
        windows = []
        for row in range(max(1, (h - 80) // 110)):
            for col in range(max(1, (w - 40) // 80)):
                windows.append(O(f"W{row}{col}", [R((0, 1), (30 + col * 80, -50 - row * 110), (44, 56), pivot=(0, 1)),
                                                   IMG([0.98, 0.95, 0.78, 0.9], ray=False)]))
        houses.append(O(f"House{i + 1}", [R((0, 0), (x, 0), (w, h), pivot=(0, 0)), IMG(c, ray=False)], windows))
        x += w + 10
    return O("Backdrop", [FILL(), IMG(sky, ray=False)], [
        O("Skyline", [R((0, 0), (0, 260), (0, 600), amax=(1, 0), pivot=(0.5, 0))], houses),
        O("Pavement", [R((0, 0), (0, 230), (0, 40), amax=(1, 0), pivot=(0.5, 0)), IMG([0.82, 0.82, 0.8, 1], ray=False)]),
        O("Road", [R((0, 0), (0, 0), (0, 230), amax=(1, 0), pivot=(0.5, 0)), IMG([0.3, 0.32, 0.36, 1], ray=False)],
          [O(f"Dash{i + 1}", [R((0, 0), (40 + i * 260, 104), (150, 18), pivot=(0, 0)), IMG([0.96, 0.95, 0.88, 1], ray=False)])
           for i in range(10)]),
    ])


# ---------------------------------------------------------------------------- splash
def splash_scene():

    BG = [1.0, 0.8, 0.22, 1]


    def bus_logo():
        """A flat yellow bus, made of rectangles, above the game's name."""
        body = [0.98, 0.56, 0.12, 1]
        glass = [0.55, 0.85, 1.0, 1]
        tyre = [0.14, 0.14, 0.17, 1]
        hub = [0.75, 0.77, 0.8, 1]
        parts = [
            O("Shadow", [R((0.5, 0), (0, -6), (620, 24), pivot=(0.5, 0.5)), IMG([0, 0, 0, 0.18], ray=False)]),
            O("Body", [R((0.5, 0), (0, 40), (600, 230), pivot=(0.5, 0)), IMG(body, ray=False)], [
                O("Roof", [R((0, 1), (0, 0), (0, 26), amax=(1, 1), pivot=(0.5, 0)), IMG(darker(body, 0.85), ray=False)]),
                O("Stripe", [R((0, 0), (0, 56), (0, 22), amax=(1, 0), pivot=(0.5, 0)), IMG(WHITE, ray=False)]),
                O("Door", [R((0, 0), (64, 0), (80, 170), pivot=(0, 0)), IMG(darker(body, 0.7), ray=False)], [
                    O("DoorGlass", [FILL(10, 70, 10, 10), IMG(glass, ray=False)])]),
                O("Windows", [R((0, 1), (170, -26), (400, 96), pivot=(0, 1))], [
                    O("Window1", [R((0, 0.5), (0, 0), (118, 88), pivot=(0, 0.5)), IMG(glass, ray=False)]),
                    O("Window2", [R((0, 0.5), (136, 0), (118, 88), pivot=(0, 0.5)), IMG(glass, ray=False)]),
                    O("Window3", [R((0, 0.5), (272, 0), (118, 88), pivot=(0, 0.5)), IMG(glass, ray=False)]),
                ]),
                O("Windscreen", [R((0, 1), (0, -26), (50, 110), pivot=(0, 1)), IMG(glass, ray=False)]),
                O("Lamp", [R((0, 0), (0, 86), (26, 30), pivot=(0, 0)), IMG([1, 0.97, 0.7, 1], ray=False)]),
            ]),
            O("FrontWheel", [R((0.5, 0), (-170, 0), (92, 92), pivot=(0.5, 0)), IMG(tyre, ray=False)], [
                O("Hub", [R((0.5, 0.5), (0, 0), (38, 38)), IMG(hub, ray=False)])]),
            O("RearWheel", [R((0.5, 0), (170, 0), (92, 92), pivot=(0.5, 0)), IMG(tyre, ray=False)], [
                O("Hub", [R((0.5, 0.5), (0, 0), (38, 38)), IMG(hub, ray=False)])]),
        ]
        return O("Logo", [R((0.5, 0.5), (0, 150), (640, 300), pivot=(0.5, 0))], parts)


    splash_ui = canvas("SplashCanvas", [
        O("Background", [FILL(), IMG(BG, ray=False)], [
            O("Sun", [R((1, 1), (-260, -150), (180, 180)), IMG([1, 0.93, 0.55, 1], ray=False)]),
            O("Kerb", [R((0, 0), (0, 0), (0, 250), amax=(1, 0), pivot=(0.5, 0)), IMG([0.33, 0.35, 0.4, 1], ray=False)], [
                O("KerbEdge", [R((0, 1), (0, 0), (0, 26), amax=(1, 1), pivot=(0.5, 1)), IMG([0.85, 0.85, 0.82, 1], ray=False)]),
            ]),
        ]),
        bus_logo(),
        label("Title", "KERBSIDE", R((0.5, 0.5), (0, 40), (1200, 170)), size=150, color=NAVY),
        label("Tagline", "Pick them up. Drop them off. Beat the clock.", R((0.5, 0.5), (0, -70), (1400, 70)),
              size=46, color=darker(NAVY, 1.2), font="Regular"),
        O("LoadingBar", [R((0.5, 0), (0, 120), (900, 30), pivot=(0.5, 0)), IMG([0.1, 0.12, 0.18, 0.55], ray=False)], [
            O("Fill", [FILL(4, 4, 4, 4), IMG(WHITE, ray=False, type="Filled", fillMethod="Horizontal", fillAmount=0),
                       # Full at 3.003 s: as the splash's own 3 s timer loads the menu, never before.
                       {"type": "Loading", "fields": {"speed": 0.333}}]),
        ]),
        label("LoadingCaption", "Warming up the engine\u2026", R((0.5, 0), (0, 160), (900, 60), pivot=(0.5, 0)),
              size=36, color=WHITE, font="Regular"),
    ])

    # The objects that live for the whole game: they are made here, once, and kept through
    # every later scene.
    sound = O("SoundManager", [
        {"type": "KV_SoundManager", "fields": {"buttonMainSound": "ButtonClick", "soundSource": "buttonSound",
                                               "mainMenuSound": "menuMusic", "gamePlaySound": "gameplayMusic"}}], [
        O("MenuMusic", [{"type": "AudioSource", "fields": {"clip": "MenuMusic", "loop": True, "playOnAwake": True,
                                                         "volume": 0.7, "mixer": "GameMixer", "outputGroup": "Music"}}],
          id="menuMusic", active=False),
        O("GameplayMusic", [{"type": "AudioSource", "fields": {"clip": "GameplayMusic", "loop": True, "playOnAwake": True,
                                                             "volume": 0.6, "mixer": "GameMixer", "outputGroup": "Music"}}],
          id="gameplayMusic", active=False),
        O("ButtonSound", [{"type": "AudioSource", "fields": {"playOnAwake": False, "volume": 0.5, "mixer": "GameMixer",
                                                           "outputGroup": "Effects"}}], id="buttonSound"),
    ])

    ads = O("Ads", [
        {"type": "AdCalls", "enabled": False},
        {"type": "AdInvoker"},
        {"type": "PrimaryAds", "fields": {
            "Primary_Interstitial_Android": "kerbside/android/interstitial-1",
            "Primary_Banner_Android1": "kerbside/android/banner-1",
            "Primary_Banner_Android2": "kerbside/android/banner-2",
            "Primary_Rewarded_Android": "kerbside/android/rewarded-1",
            "Primary_Interstitial_IOS": "kerbside/ios/interstitial-1",
            "Primary_Banner_IOS": "kerbside/ios/banner-1",
            "Primary_Rewarded_IOS": "kerbside/ios/rewarded-1",
            "_bannerType": "Banner", "_bannerPosition1": "Bottom", "_bannerPosition2": "Top",
            "TestAds": False, "TwoBanners": False}},
        {"type": "SecondaryAds", "fields": {"SecondaryIdAndroid": "kerbside-android-5524", "SecondaryIdIOS": "kerbside-ios-5525",
                                            "TestAds": False}},
    ])

    ad_break = O("AdBreak", [{"type": "adsManager", "fields": {"canvasObject": "adBreakCanvas", "adsObject": "adBreakOverlay"}}], [
        canvas("AdBreakCanvas", [
            O("Overlay", [FILL(), IMG(DIM), {"type": "callingAdsFun"}], [
                label("Caption", "Advert break", R((0.5, 0.5), (0, 40), (900, 110)), size=72),
                label("Note", "The game waits for you.", R((0.5, 0.5), (0, -60), (900, 60)), size=38, font="Regular"),
            ], id="adBreakOverlay", active=False),
        ], sorting=100, id="adBreakCanvas", active=False),
    ])

    PROMO = "https://promo.kerbside.game"
    promotions = O("Promotions", [{"type": "cpManager", "fields": {"isAdBackendCall": False, "_links": [
        {"name": "Harbour Ferry", "ImageUrl": PROMO + "/tiles/harbour-ferry.png", "TextUrl": PROMO + "/links/harbour-ferry.txt",
         "Link": "https://kerbside.game/more/harbour-ferry"},
        {"name": "Tow Truck Rescue", "ImageUrl": PROMO + "/tiles/tow-truck.png", "TextUrl": PROMO + "/links/tow-truck.txt",
         "Link": "https://kerbside.game/more/tow-truck"},
        {"name": "Airport Shuttle", "ImageUrl": PROMO + "/tiles/airport-shuttle.png", "TextUrl": PROMO + "/links/airport-shuttle.txt",
         "Link": "https://kerbside.game/more/airport-shuttle"},
    ]}}])

    objects = [
        O("Splash", [{"type": "SplashPanel"}]),
        splash_ui,
        sound,
        O("GameManager", [{"type": "GameManager"}]),
        ads,
        ad_break,
        promotions,
    ]

    return objects, {"fonts": FONTS}


# ---------------------------------------------------------------------------- main menu
# ---------------------------------------------------------------------------- preferences

PREF_VALUE = [0.22, 0.34, 0.56, 1]
SOFT = [0.8, 0.86, 0.96, 1]

DRIVING_ACTIONS = [("SteerLeft", "Steer left"), ("SteerRight", "Steer right"), ("Accelerate", "Accelerate"),
                   ("Brake", "Brake / reverse"), ("Handbrake", "Handbrake"), ("Reset", "Back on the road"),
                   ("Camera", "Camera view"), ("Horn", "Horn"), ("Pause", "Pause")]


def preferences_dialogue(close):
    """The second settings screen: display and accessibility on one page, the
    driving keys and pad buttons on the other. Each value button shows the preference and a
    press picks the next one (PreferenceRow); each key button waits for the next key or pad
    button (BindingRow)."""

    def pref_row(setting, title, x, y):
        row_id = "pref_" + setting
        value_id = "prefValue_" + setting
        return O(title.replace(" ", "") + "Row", [R((0.5, 1), (x, y), (780, 128), pivot=(0.5, 1)),
                                                   {"type": "PreferenceRow", "fields": {"setting": setting, "value": value_id}}], [
            label("Name", title, R((0, 0.5), (0, 0), (420, 90), pivot=(0, 0.5)), size=38, align="MiddleLeft", font="Regular"),
            button("Value", "", R((1, 0.5), (0, 0), (340, 126), pivot=(1, 0.5)), PREF_VALUE, [call(row_id, "PreferenceRow", "Next")],
                   size=38, label_id=value_id),
        ], id=row_id)

    def binding_row(action, title, i):
        row_id = "bind_" + action
        return O(action + "Row", [R((0.5, 1), (0, -20 - i * 76), (1560, 70), pivot=(0.5, 1)),
                                  {"type": "BindingRow", "fields": {"action": action, "keys": row_id + "Keys", "pad": row_id + "Pad"}}], [
            label("Name", title, R((0, 0.5), (0, 0), (460, 74), pivot=(0, 0.5)), size=36, align="MiddleLeft", font="Regular"),
            button("Keys", "", R((0, 0.5), (480, 0), (520, 68), pivot=(0, 0.5)), PREF_VALUE, [call(row_id, "BindingRow", "ListenKey")],
                   size=34, label_id=row_id + "Keys"),
            button("Pad", "", R((0, 0.5), (1030, 0), (530, 68), pivot=(0, 0.5)), [0.3, 0.3, 0.52, 1],
                   [call(row_id, "BindingRow", "ListenPad")], size=34, label_id=row_id + "Pad"),
        ], id=row_id)

    general = O("GeneralPage", [R((0.5, 1), (0, -256), (1700, 720), pivot=(0.5, 1)), {"type": "PanelSwitch"}], [
        label("DisplayHeading", "Display", R((0.5, 1), (-430, 0), (780, 60), pivot=(0.5, 1)), size=44, color=YELLOW),
        pref_row("fullscreen", "Fullscreen", -430, -64),
        pref_row("windowSize", "Window size", -430, -194),
        pref_row("vsync", "Vsync", -430, -324),
        pref_row("textSize", "Text size", -430, -454),
        pref_row("TimeOfDay", "Time of day", -430, -584),
        label("AccessHeading", "Accessibility", R((0.5, 1), (430, 0), (780, 60), pivot=(0.5, 1)), size=44, color=YELLOW),
        pref_row("colourBlind", "Colour-blind colours", 430, -64),
        pref_row("autoAccelerate", "Auto-accelerate", 430, -194),
        pref_row("steering", "Steering sensitivity", 430, -324),
        pref_row("oneHanded", "One-handed controls", 430, -454),
        pref_row("handbrakeToggle", "Handbrake", 430, -584),
    ], id="generalPage")

    keys = O("KeysPage", [R((0.5, 1), (0, -262), (1700, 740), pivot=(0.5, 1)), {"type": "PanelSwitch"}], [
        label("KeysHeading", "Key", R((0.5, 1), (-100, 30), (520, 40), pivot=(0.5, 1)), size=30, color=SOFT, font="Regular"),
        label("PadHeading", "Pad button", R((0.5, 1), (465, 30), (530, 40), pivot=(0.5, 1)), size=30, color=SOFT, font="Regular"),
    ] + [binding_row(a, t, i) for i, (a, t) in enumerate(DRIVING_ACTIONS)], id="keysPage", active=False)

    def show(page, other):
        return [call(page, "PanelSwitch", "Show"), call(other, "PanelSwitch", "Hide")]

    return O("PreferencesDialogue", [FILL(), IMG(DIM), {"type": "PanelSwitch"}], [
        O("Panel", [R((0.5, 0.5), (0, 0), (1800, 1040)), IMG(PANEL[:3] + [1])], [
            label("Title", "More settings", R((0.5, 1), (0, -24), (900, 90), pivot=(0.5, 1)), size=60),
            button("Close", "\u2715", R((1, 1), (-20, -20), (130, 130), pivot=(1, 1)), RED, close("preferencesDialogue"), size=52),
            button("GeneralTab", "Display and access", R((0.5, 1), (-300, -120), (540, 126), pivot=(0.5, 1)), BLUE,
                   show("generalPage", "keysPage"), size=38),
            button("KeysTab", "Keys and pad", R((0.5, 1), (300, -120), (540, 126), pivot=(0.5, 1)), BLUE,
                   show("keysPage", "generalPage"), size=38),
            button("ResetKeys", "Reset keys", R((0, 1), (30, -20), (260, 130), pivot=(0, 1)), GREY,
                   [call("bind_SteerLeft", "BindingRow", "ResetAll")], size=34),
            general,
            keys,
        ]),
    ], id="preferencesDialogue", active=False)


def main_menu_scene():

    MENU = "menu"


    def menu(op, arg=None):
        return call(MENU, "KV_MainMenu", op, arg)


    def close(panel):
        """Hide a panel, with the button click."""
        return [call(panel, "PanelSwitch", "Hide"), menu("playBtnSound")]


    def mark(id):
        return O("Mark", [R((1, 1), (14, 14), (56, 56), pivot=(1, 1)), IMG(GREEN, ray=False)], [
            O("Tick", [FILL(), TXT("\u2713", 44, WHITE)])], id=id, active=False)


    def scheme(name, title, hint, x, index, mark_id):
        kids = [O("Hint", [R((0, 0), (0, 10), (0, 40), amax=(1, 0), pivot=(0.5, 0)), TXT(hint, 26, [0.85, 0.9, 1, 1], font="Regular")])]
        if mark_id:
            kids.append(mark(mark_id))
        b = button(name, None, R((0.5, 0.5), (x, 0), (250, 150)), [0.22, 0.34, 0.56, 1], [menu("SetMobileController", index)],
                   children=[O("Label", [FILL(10, 50, 10, 10), TXT(title, 40)])] + kids)
        return b


    def quality(name, title, x, graphic_id, sel_id, not_id):
        return O(name, [R((0.5, 0.5), (x, 0), (250, 130)), BTN([call("menu", "KV_GraphicSetting", "updateGraphics", graphic_id)])], [
            O("Selected", [FILL(), IMG(YELLOW)], [O("Label", [FILL(), TXT(title, 42, INK)])], id=sel_id, active=False),
            O("NotSelected", [FILL(), IMG([0.82, 0.86, 0.92, 1])], [O("Label", [FILL(), TXT(title, 42, [0.3, 0.34, 0.42, 1], font="Regular")])],
              id=not_id),
        ])


    def row_label(text, y):
        return label(text + "Label", text, R((0, 0.5), (70, y), (300, 80), pivot=(0, 0.5)), size=44, align="MiddleLeft")


    settings = O("SettingsDialogue", [FILL(), IMG(DIM), {"type": "PanelSwitch"}], [
        O("Panel", [R((0.5, 0.5), (0, 0), (1500, 880)), IMG(PANEL)], [
            label("Title", "Settings", R((0.5, 1), (0, -30), (800, 90), pivot=(0.5, 1)), size=64),
            button("Close", "\u2715", R((1, 1), (-20, -20), (130, 130), pivot=(1, 1)), RED, close("settingsDialogue"), size=56),
            # sound and volume
            O("SoundRow", [R((0, 0.5), (0, 250), (0, 120), amax=(1, 0.5), pivot=(0.5, 0.5))], [
                row_label("Sound", 0),
                button("SoundOffButton", "Sound on", R((0, 0.5), (365, 0), (300, 130), pivot=(0, 0.5)), GREEN, [menu("soundOff")],
                       id="soundOffBtn"),
                button("SoundOnButton", "Sound off", R((0, 0.5), (365, 0), (300, 130), pivot=(0, 0.5)), GREY, [menu("soundOn")],
                       id="soundOnBtn", active=False),
                label("VolumeLabel", "Volume", R((0, 0.5), (730, 0), (220, 80), pivot=(0, 0.5)), size=44, align="MiddleLeft"),
                O("VolumeSlider", [R((0, 0.5), (950, 0), (380, 130), pivot=(0, 0.5)), IMG([0, 0, 0, 0]),
                                   {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 1,
                                                                 "fillRect": "volumeFill", "handleRect": "volumeHandle",
                                                                 "onValueChanged": [menu("SetVolium")]}}], [
                    O("Track", [R((0, 0.5), (0, 0), (0, 44), amax=(1, 0.5)), IMG([0.06, 0.1, 0.2, 1], ray=False)]),
                    O("Fill", [R((0, 0.5), (0, 0), (0, 44), amax=(1, 0.5), pivot=(0, 0.5)), IMG(YELLOW, ray=False)], id="volumeFill"),
                    O("Handle", [R((1, 0.5), (0, 0), (56, 110)), IMG(WHITE, ray=False)], id="volumeHandle"),
                ], id="volumeSlider"),
            ]),
            # control schemes
            O("ControlsRow", [R((0, 0.5), (0, 50), (0, 160), amax=(1, 0.5), pivot=(0.5, 0.5))], [
                row_label("Controls", 0),
                scheme("Arrows", "Arrows", "left | right", -260, 0, "arrowMark"),
                scheme("Tilt", "Tilt", "+ brake pedal", 10, 1, "tiltMark"),
                scheme("Wheel", "Wheel", "self-centring", 280, 2, "wheelMark"),
                scheme("Joystick", "Joystick", "this visit only", 550, 3, None),
            ]),
            # graphics quality
            O("GraphicsRow", [R((0, 0.5), (0, -160), (0, 120), amax=(1, 0.5), pivot=(0.5, 0.5))], [
                row_label("Graphics", 0),
                quality("Low", "Low", -260, 0, "lowSelected", "lowNotSelected"),
                quality("Medium", "Medium", 10, 1, "mediumSelected", "mediumNotSelected"),
                quality("High", "High", 280, 2, "highSelected", "highNotSelected"),
            ]),
            label("KeyboardHint", "Keyboard: arrows or WASD to drive, space to brake.",
                  R((0, 0), (60, 30), (1000, 110), pivot=(0, 0)), size=28, color=[0.8, 0.86, 0.96, 1], font="Regular",
                  align="MiddleLeft", id="keyHelp", extra=[{"type": "KeyHelp", "fields": {"label": "keyHelp"}}]),
            button("MoreSettings", "More settings", R((1, 0), (-40, 24), (380, 130), pivot=(1, 0)), BLUE,
                   [menu("DialogueOpen", {"object": "preferencesDialogue"})], size=40),
        ]),
    ], id="settingsDialogue", active=False)

    exit_dialogue = O("ExitDialogue", [FILL(), IMG(DIM), {"type": "PanelSwitch"}], [
        O("Panel", [R((0.5, 0.5), (0, 0), (1000, 500)), IMG(PANEL)], [
            label("Question", "Leave Kerbside?", R((0.5, 1), (0, -60), (900, 100), pivot=(0.5, 1)), size=68),
            label("Note", "Your coins and levels are saved.", R((0.5, 1), (0, -170), (900, 60), pivot=(0.5, 1)), size=38,
                  font="Regular", color=[0.8, 0.86, 0.96, 1]),
            button("Stay", "Stay", R((0.5, 0), (-210, 60), (360, 130), pivot=(0.5, 0)), BLUE, close("exitDialogue"), size=52),
            button("Quit", "Quit", R((0.5, 0), (210, 60), (360, 130), pivot=(0.5, 0)), RED, [menu("Exit")], size=52),
        ]),
    ], id="exitDialogue", active=False)

    loading = O("LoadingScreen", [FILL(), IMG(NAVY)], [
        label("Caption", "Loading\u2026", R((0.5, 0.5), (0, 40), (900, 120)), size=80),
        label("Tip", "Next: the garage. Pick the vehicle you will drive.", R((0.5, 0.5), (0, -70), (1400, 60)), size=40,
              font="Regular", color=[0.8, 0.86, 0.96, 1]),
    ], id="loadingScreen", active=False)


    def tile(i, name):
        return O(f"Tile{i + 1}", [R((0, 0), (i * 210, 0), (180, 180), pivot=(0, 0)), {"type": "RawImage"},
                                 BTN([call(f"tile{i + 1}", "LoadCp", "OpenLink"), menu("playBtnSound")], interactable=False),
                                 {"type": "LoadCp", "fields": {"CpID": i, "YourRawImage": f"tile{i + 1}"}}], [
            # the game's name in a strip along the tile's foot
            O("Caption", [R((0, 0), (0, 0), (0, 56), amax=(1, 0), pivot=(0.5, 0)), IMG([0.05, 0.08, 0.16, 0.7], ray=False)], [
                O("Name", [FILL(6, 0, 6, 0), TXT(name, 24, WHITE)])], active=False),
        ], id=f"tile{i + 1}")


    ui = canvas("MenuCanvas", [
        town_backdrop(),
        label("Title", "KERBSIDE", R((0.5, 1), (0, -190), (1100, 170), pivot=(0.5, 1)), size=150, color=NAVY),
        label("Tagline", "A small town, ten shifts, one bus stop at a time.", R((0.5, 1), (0, -370), (1400, 60), pivot=(0.5, 1)),
              size=42, color=darker(NAVY, 1.3), font="Regular"),
        currency("Coins", "coinsText", True, (0, 1), (60, -61)),
        currency("Gems", "gemsText", False, (0, 1), (380, -61)),
        button("QuitButton", "Quit", R((1, 1), (-60, -40), (200, 130), pivot=(1, 1)), RED, [menu("DialogueOpen", {"object": "exitDialogue"})]),
        button("SettingsButton", "Settings", R((1, 1), (-280, -40), (260, 130), pivot=(1, 1)), BLUE,
               [menu("DialogueOpen", {"object": "settingsDialogue"})]),
        button("RateButton", "Rate us \u2605", R((1, 1), (-560, -40), (300, 130), pivot=(1, 1)), [0.95, 0.55, 0.15, 1], [menu("rateUs")]),
        button("PlayButton", "PLAY", R((1, 0), (-90, 180), (560, 190), pivot=(1, 0)), GREEN, [menu("PlayBtn")], size=96),
        # low enough to stay clear of the tagline when a banner takes the bottom strip
        O("MoreGames", [R((0, 0), (70, 330), (600, 180), pivot=(0, 0))],
          [tile(0, "Harbour Ferry"), tile(1, "Tow Truck Rescue"), tile(2, "Airport Shuttle")]),
        button("PrivacyLink", "Privacy", R((0, 0), (60, 170), (220, 130), pivot=(0, 0)), [0.3, 0.38, 0.52, 1],
               [menu("openLink", "https://kerbside.game/privacy")], size=36),
        button("WebsiteLink", "kerbside.game", R((0, 0), (300, 170), (360, 130), pivot=(0, 0)), [0.3, 0.38, 0.52, 1],
               [menu("openLink", "https://kerbside.game")], size=36),
        settings,
        preferences_dialogue(close),
        exit_dialogue,
        loading,
    ])

    controller = O("MainMenu", [
        {"type": "KV_MainMenu", "fields": {
            "NextScene": "KV_PlayerSelection", "SettingDialogue": "settingsDialogue", "ExitDialogue": "exitDialogue",
            "LoadingScreen": "loadingScreen", "totalCoins": "coinsText", "soundOnBtn": "soundOnBtn", "soundOffBtn": "soundOffBtn",
            "ARROW_IMG": "arrowMark", "STEER_IMG": "wheelMark", "TLT_IMG": "tiltMark", "volumeSlider": "volumeSlider"}},
        {"type": "KV_GraphicSetting", "fields": {
            "lowGraphic": ["lowSelected", "lowNotSelected"], "mediumGraphic": ["mediumSelected", "mediumNotSelected"],
            "highGraphic": ["highSelected", "highNotSelected"]}},
        # The first run gives the stored decal selection its value; every start reads it back.
        {"type": "DecalManager"},
    ], id=MENU)

    return [controller, ui], {"fonts": FONTS}


# ---------------------------------------------------------------------------- level selection
def level_selection_scene():

    SEL = "levelSelection"


    def sel(op, arg=None):
        return call(SEL, "KV_LevelSelection", op, arg)


    def back_button(on_click):
        return button("BackButton", "\u25c0  Back", R((0, 1), (60, -40), (260, 130), pivot=(0, 1)), [0.3, 0.38, 0.52, 1], on_click)


    LEVEL_COLOURS = [[0.2, 0.66, 0.4, 1], [0.18, 0.62, 0.52, 1], [0.16, 0.56, 0.66, 1], [0.2, 0.48, 0.78, 1],
                     [0.32, 0.42, 0.8, 1], [0.46, 0.38, 0.78, 1], [0.6, 0.34, 0.7, 1], [0.74, 0.32, 0.56, 1],
                     [0.84, 0.36, 0.4, 1], [0.9, 0.42, 0.26, 1]]
    TIMED = {3, 5, 7, 9, 10}


    def level_button(n):
        col, row = (n - 1) % 5, (n - 1) // 5
        x = (col - 2) * 340
        y = 135 - row * 270
        c = LEVEL_COLOURS[n - 1]
        face = O("Face", [FILL()], [
            O("Caption", [R((0, 1), (0, -14), (0, 44), amax=(1, 1), pivot=(0.5, 1)), TXT("LEVEL", 32, [1, 1, 1, 0.85], font="Regular")]),
            O("Number", [FILL(0, 20, 0, 40), TXT(str(n), 110, WHITE)]),
        ])
        lock = O("Lock", [FILL(), IMG([0.17, 0.2, 0.28, 1], ray=False)], [
            O("Caption", [R((0, 1), (0, -14), (0, 44), amax=(1, 1), pivot=(0.5, 1)), TXT(f"LEVEL {n}", 32, [0.75, 0.8, 0.9, 1], font="Regular")]),
            O("Locked", [FILL(0, 60, 0, 50), TXT("LOCKED", 44, YELLOW)]),
            O("How", [R((0, 0), (0, 24), (-20, 40), amax=(1, 0), pivot=(0.5, 0)),
                      TXT(f"Finish level {n - 1}" if n > 1 else "", 28, [0.85, 0.88, 0.95, 1], font="Regular")]),
        ])
        # child 0 is the face, child 1 the lock mark; the button is named by its level number
        return O(str(n), [R((0.5, 0.5), (x, y), (300, 230)), IMG(c),
                          {"type": "Button", "fields": {"disabledColor": [0.7, 0.72, 0.76, 1]}}], [
            face, lock,
            O("Edge", [R((0, 0), (0, 0), (0, 12), amax=(1, 0), pivot=(0.5, 0)), IMG(darker(c), ray=False)]),
        ])


    def mode_card(n, title, about, colour, locked):
        x = (n - 2.5) * 420
        kids = [
            O("Badge", [R((0.5, 1), (0, -30), (110, 110), pivot=(0.5, 1)), IMG([1, 1, 1, 0.92], ray=False)], [
                O("Number", [FILL(), TXT(str(n), 70, colour)])]),
            O("Title", [R((0, 1), (0, -170), (-20, 80), amax=(1, 1), pivot=(0.5, 1)), TXT(title, 52, WHITE)]),
            O("About", [R((0, 1), (0, -260), (-50, 140), amax=(1, 1), pivot=(0.5, 1)),
                        TXT(about, 32, [0.95, 0.96, 1, 1], "UpperCenter", font="Regular")]),
            O("Edge", [R((0, 0), (0, 0), (0, 14), amax=(1, 0), pivot=(0.5, 0)), IMG(darker(colour), ray=False)]),
        ]
        if locked:
            kids.append(O("Lock", [R((0, 0), (0, 14), (0, 120), amax=(1, 0), pivot=(0.5, 0)), IMG([0.06, 0.08, 0.14, 0.82], ray=False)], [
                O("Locked", [R((0, 1), (0, -10), (0, 50), amax=(1, 1), pivot=(0.5, 1)), TXT("LOCKED", 36, YELLOW)]),
                O("How", [R((0, 0), (0, 12), (0, 44), amax=(1, 0), pivot=(0.5, 0)), TXT("\u25b6 Watch advert to unlock", 28, WHITE, font="Regular")]),
            ], id=f"mode{n}Lock"))
        return O(f"Mode{n}", [R((0.5, 0.5), (x, -40), (380, 560)), IMG(colour), BTN([sel("playMode", n)])], kids)


    grid = O("Levels", [FILL()], [
        back_button([call("modeSelection", "PanelSwitch", "Show")]),
        label("Title", "Choose a level", R((0, 1), (360, -40), (800, 130), pivot=(0, 1)), size=64, color=NAVY, align="MiddleLeft"),
        O("LevelButtons", [R((0.5, 0.5), (0, -30), (1700, 520))], [level_button(n) for n in range(1, 11)], id="levels"),
    ])

    modes = O("ModeSelection", [FILL(), IMG([0.16, 0.26, 0.42, 1]), {"type": "PanelSwitch"}], [
        back_button([sel("BackBtn")]),
        label("Title", "Choose a mode", R((0, 1), (360, -40), (800, 130), pivot=(0, 1)), size=64, align="MiddleLeft"),
        mode_card(1, "Career", "Pick any level you have opened. Each one opens the next.", [0.2, 0.66, 0.4, 1], False),
        mode_card(2, "Quick drive", "Straight into the first level, no picking.", [0.2, 0.5, 0.86, 1], False),
        mode_card(3, "Bonus run", "An extra way in: starts from the first level.", [0.62, 0.36, 0.78, 1], True),
        mode_card(4, "Expert run", "An extra way in: starts from the first level.", [0.88, 0.4, 0.28, 1], True),
    ], id="modeSelection")

    loading = O("LoadingScreen", [FILL(), IMG(NAVY), {"type": "LoadScene", "fields": {
        "loadingslider": "loadingFill", "ContinueButton": "continueButton", "Loadingtext": "loadingText"}}], [
        label("Caption", "Loading\u2026", R((0.5, 0.5), (0, 110), (900, 120)), size=80, id="loadingText"),
        O("Bar", [R((0.5, 0.5), (0, -10), (1100, 44)), IMG([0.05, 0.08, 0.16, 1], ray=False)], [
            O("Fill", [FILL(6, 6, 6, 6), IMG(YELLOW, ray=False, type="Filled", fillMethod="Horizontal", fillAmount=0)], id="loadingFill")]),
        label("Tip", "Tip: follow the blue line on the road to your next stop.", R((0.5, 0.5), (0, -110), (1500, 60)),
              size=40, font="Regular", color=[0.8, 0.86, 0.96, 1]),
        button("ContinueButton", "Continue  \u25b6", R((1, 0), (-90, 180), (560, 190), pivot=(1, 0)), GREEN,
               [call("loadingScreen", "LoadScene", "ContinueLoadScene")], size=68, id="continueButton", active=False),
    ], id="loadingScreen", active=False)

    ui = canvas("LevelCanvas", [
        town_backdrop([0.6, 0.82, 0.95, 1]),
        grid,
        modes,
        currency("Coins", "coinsText", True, (1, 1), (-380, -61), pivot=(1, 1)),
        currency("Gems", "gemsText", False, (1, 1), (-60, -61), pivot=(1, 1)),
        loading,
    ])

    controller = O("LevelSelection", [{"type": "KV_LevelSelection", "fields": {
        "PreviousScene": "KV_PlayerSelection", "NextScene": "KV_Gameplay", "Locked": True, "PlayableLevels": 10,
        "LoadingScreen": "loadingScreen", "LevelsPanel": "levels", "ModeSelection": "modeSelection",
        "ModeLocks": ["mode3Lock", "mode4Lock"]}}], id=SEL)

    return [controller, ui], {"fonts": FONTS}


# ---------------------------------------------------------------------------- vehicle customization
# The paint palette and the alternative parts of every vehicle, as the showroom builds them.
# A scene that shows a vehicle with its bought parts imports these (and declares the palette
# under PALETTE with PALETTE_COLORS), so a stored item id means the same part everywhere.

# The paint palette, position = colour id, the same as the gameplay scene's. Colour 0
# stands for each vehicle's own paint (the appliers' defaultColor), so its entry here is
# never shown.
PAINTS = [("Own", [1, 1, 1, 1]), ("Red", [0.85, 0.12, 0.12, 1]), ("Blue", [0.15, 0.45, 0.9, 1]),
          ("Green", [0.2, 0.75, 0.35, 1]), ("Orange", [0.95, 0.6, 0.1, 1]), ("Purple", [0.55, 0.25, 0.75, 1]),
          ("Black", [0.1, 0.1, 0.12, 1]), ("White", [0.95, 0.95, 0.95, 1])]
PALETTE = "VehiclePaints"
PALETTE_COLORS = [p[1] for p in PAINTS]

# The parts, position = item id; item 0 of each list is free. Tyre set 0 is the vehicle's
# own; spoilers and decals show none until one is chosen.
TYRES = [("Standard", "Tyre", "Hubcap"), ("Whitewall", "Whitewall", "RimGold"), ("Red rims", "Tyre", "RimRed")]
SPOILERS = [("Carbon", "SpoilerCarbon", 0.9, 0.12), ("Colour", None, 0.7, 0.2), ("Orange", "DecalOrange", 0.95, 0.08)]
DECALS = [("Stripe", "DecalWhite"), ("Chequers", "DecalBlack"), ("Band", "DecalOrange")]

# The parts' own materials ("Tyre" and "Hubcap" are the vehicles' standard ones), the same
# as the gameplay scene's: a material lives for the whole game, so two scenes declaring it
# differently would recolour it on every load.
PART_MATERIALS = {
    "Whitewall": {"color": [0.92, 0.92, 0.9, 1]}, "RimRed": {"color": [0.85, 0.12, 0.12, 1]},
    "RimGold": {"color": [0.9, 0.72, 0.25, 1]}, "SpoilerCarbon": {"color": [0.12, 0.12, 0.14, 1]},
    "DecalWhite": {"color": [0.97, 0.97, 0.97, 1]}, "DecalBlack": {"color": [0.08, 0.08, 0.1, 1]},
    "DecalOrange": {"color": [1.0, 0.5, 0.1, 1]},
}


def mesh(kind, size, material, offset=None, segments=None):
    f = {"kind": kind, "size": [round(x, 3) for x in size], "material": material}
    if offset:
        f["offset"] = [round(x, 3) for x in offset]
    if segments:
        f["segments"] = segments
    return {"type": "MeshRenderer", "fields": f}


def M(name, comps, pos=None, rot=None, children=(), id=None, active=True):
    o = O(name, comps, children, id=id, active=active)
    if pos:
        o["position"] = [round(x, 3) for x in pos]
    if rot:
        o["rotation"] = list(rot)
    # keep position/rotation before components when written
    return {k: o[k] for k in ["id", "name", "active", "position", "rotation", "components", "children"] if k in o}


def tyre_set(id, name, wall, rim, RAD, active):
    """One tyre model of a wheel (a child of the wheel); every set keeps the wheel's diameter."""
    rings = [("Tyre", 2 * RAD, 0.3, "Tyre", 12)]
    if wall != "Tyre":
        rings.append(("Wall", 1.55 * RAD, 0.31, wall, 12))
    rings.append(("Hub", RAD, 0.32, rim, 8))
    return M(name.replace(" ", ""), [], active=active, id=id, children=[
        M(part, [mesh("Cylinder", (d, w, d), material, segments=seg)], rot=[0, 0, 90]) for part, d, w, material, seg in rings])


def spoilers(prefix, W, L, roof, paint):
    """Wings on the roof's rear edge; `paint` is the vehicle's paint material (the colour-matched one)."""
    out = []
    for k, (name, material, width, thick) in enumerate(SPOILERS):
        w_ = W * width
        kids = [M("Wing", [mesh("Box", (w_, thick, 0.7), material or paint)], pos=(0, 0.35, 0))]
        kids += [M("Stand", [mesh("Box", (0.08, 0.3, 0.3), "SpoilerCarbon")], pos=(sx, 0.15, 0)) for sx in (-w_ / 3, w_ / 3)]
        out.append(M(name + "Spoiler", [], pos=(0, roof, -L / 2 + 0.5), id=f"{prefix}Spoiler{k}", active=False, children=kids))
    return out


def decals(prefix, W, L, H, bottom=0.0):
    """Decal sets on both flanks of the body: a stripe, a chequered band, a wide band."""
    body_y = bottom + 0.45 + H / 2
    out = []
    for k, (name, material) in enumerate(DECALS):
        kids = []
        for sx in (-1, 1):
            if k == 1:
                kids += [M("Check", [mesh("Box", (0.03, 0.25, 0.5), material,
                                          offset=(sx * (W / 2 + 0.02), body_y - 0.1 + 0.25 * (q % 2), -L * 0.3 + q * 0.5))])
                         for q in range(6)]
            else:
                kids.append(M("Stripe", [mesh("Box", (0.03, 0.18 if k == 0 else 0.35, L * 0.8), material,
                                              offset=(sx * (W / 2 + 0.02), body_y - 0.25, 0))]))
        out.append(M(name + "Decals", [], id=f"{prefix}Decals{k}", active=False, children=kids))
    return out


def applier(player_id, paint, paint_material, wheels, prefix):
    """The PlayerCustomization of a vehicle whose parts came from tyre_set, spoilers and decals;
    `wheels` is [(wheel name, [tyre set ids])]."""
    return {"type": "PlayerCustomization", "fields": {
        "playerID": player_id, "defaultColor": paint, "palette": PALETTE, "paintMaterials": [paint_material],
        "tyres": [{"name": name, "Models": ids} for name, ids in wheels],
        "spoilers": [f"{prefix}Spoiler{n}" for n in range(len(SPOILERS))],
        "decals": [f"{prefix}Decals{n}" for n in range(len(DECALS))]}}


# ---------------------------------------------------------------------------- player selection
def player_selection_scene():

    SEL = "playerSelection"


    def ps(op, arg=None):
        return call(SEL, "KV_PlayerSelection", op, arg)


    # The four vehicles as the gameplay scene builds them: the same sizes and factory paint.
    # Each showroom model is painted with a material of its own ("CityBusPaint", ...) that only
    # its PlayerCustomization and the customization view colour. The gameplay scene declares
    # its own paint materials, which reset to the factory colour on every load, and its
    # vehicles' appliers paint them again from the save; a paint tried on here never leaks
    # into another scene through a shared material.
    VEHICLES = [
        {"name": "City bus", "obj": "CityBus", "paint": [0.98, 0.74, 0.12, 1], "length": 11.0, "width": 2.55, "height": 3.0,
         "front": 3.6, "rear": -3.4, "track": 2.2, "radius": 0.5, "stats": (55, 45, 40),
         "unlock": None, "price": 0, "about": "Free. Room for everyone."},
        {"name": "Minibus", "obj": "Minibus", "paint": [0.16, 0.47, 0.86, 1], "length": 6.4, "width": 2.1, "height": 2.5,
         "front": 2.2, "rear": -2.0, "track": 1.8, "radius": 0.42, "stats": (70, 65, 60),
         "unlock": "coins", "price": 1500, "about": "Nimble in narrow streets."},
        {"name": "Coach", "obj": "Coach", "paint": [0.85, 0.18, 0.16, 1], "length": 12.0, "width": 2.55, "height": 3.4,
         "front": 4.0, "rear": -3.8, "track": 2.2, "radius": 0.52, "stats": (80, 40, 55),
         "unlock": "gems", "price": 25, "about": "Fast on the long roads."},
        {"name": "Taxi", "obj": "Taxi", "paint": [0.15, 0.72, 0.45, 1], "length": 4.6, "width": 1.85, "height": 1.5,
         "front": 1.45, "rear": -1.35, "track": 1.6, "radius": 0.36, "stats": (90, 85, 80),
         "unlock": "advert", "price": 0, "about": "Quickest off the mark."},
    ]

    def paint_material(v):
        return v["obj"] + "Paint"

    MATERIALS = {paint_material(v): {"color": v["paint"]} for v in VEHICLES}
    MATERIALS.update({
        "VehicleGlass": {"color": [0.22, 0.32, 0.42, 1]}, "Tyre": {"color": [0.08, 0.08, 0.09, 1]},
        "Hubcap": {"color": [0.75, 0.76, 0.78, 1]}, "Bumper": {"color": [0.2, 0.2, 0.22, 1]},
        "Headlight": {"color": [1, 0.97, 0.85, 1]},
    })
    MATERIALS.update(PART_MATERIALS)
    MATERIALS.update({
        "ShowroomFloor": {"color": [0.62, 0.64, 0.68, 1]}, "Turntable": {"color": [0.36, 0.4, 0.48, 1]},
        "TurntableRim": {"color": [1.0, 0.8, 0.2, 1]}, "ShowroomWall": {"color": [0.9, 0.93, 0.98, 1]},
    })


    def vehicle_model(i, v):
        L, W, H, RAD = v["length"], v["width"], v["height"], v["radius"]
        bottom = 0.0
        body_y = bottom + 0.45 + H / 2
        paint = paint_material(v)
        parts = [
            M("Body", [mesh("Box", (W, H * 0.62, L), paint, offset=(0, body_y - H * 0.19, 0))]),
            M("Windows", [mesh("Box", (W + 0.04, H * 0.3, L * 0.9), "VehicleGlass", offset=(0, body_y + H * 0.27, -L * 0.02))]),
            M("Windscreen", [mesh("Box", (W * 0.92, H * 0.34, 0.08), "VehicleGlass", offset=(0, body_y + H * 0.22, L / 2 + 0.01))]),
            M("Roof", [mesh("Box", (W, H * 0.08, L), paint, offset=(0, body_y + H * 0.46, 0))]),
            M("FrontBumper", [mesh("Box", (W, 0.3, 0.14), "Bumper", offset=(0, bottom + 0.6, L / 2 + 0.05))]),
            M("RearBumper", [mesh("Box", (W, 0.3, 0.14), "Bumper", offset=(0, bottom + 0.6, -L / 2 - 0.05))]),
            M("HeadlightLeft", [mesh("Box", (0.4, 0.2, 0.06), "Headlight", offset=(-W / 2 + 0.35, bottom + 0.95, L / 2 + 0.1))]),
            M("HeadlightRight", [mesh("Box", (0.4, 0.2, 0.06), "Headlight", offset=(W / 2 - 0.35, bottom + 0.95, L / 2 + 0.1))]),
        ]
        wheels = []
        for label_, x, z in (("FL", -v["track"] / 2, v["front"]), ("FR", v["track"] / 2, v["front"]),
                             ("RL", -v["track"] / 2, v["rear"]), ("RR", v["track"] / 2, v["rear"])):
            ids = [f"v{i}{label_}Tyre{n}" for n in range(len(TYRES))]
            parts.append(M("Wheel" + label_, [], pos=(x, bottom + RAD, z), children=[
                tyre_set(ids[n], name, tyre, rim, RAD, n == 0) for n, (name, tyre, rim) in enumerate(TYRES)]))
            wheels.append((label_, ids))
        parts += spoilers(f"v{i}", W, L, bottom + 0.45 + H, paint)
        parts += decals(f"v{i}", W, L, H)
        # the vehicle's name and a line about it, shown with the vehicle
        parts.append(canvas("NameCanvas", [
            label("Name", v["name"], R((0.5, 1), (0, -50), (900, 110), pivot=(0.5, 1)), size=80, color=NAVY),
            label("About", v["about"], R((0.5, 1), (0, -160), (1000, 56), pivot=(0.5, 1)), size=38, color=darker(NAVY, 1.3),
                  font="Regular"),
        ], sorting=1))
        return M(v["obj"], [applier(i, v["paint"], paint, wheels, f"v{i}")], pos=(0, 0.3, 0), children=parts,
                 id=f"vehicle{i}", active=i == 0)


    def stat_bar(name, title, y, bar_id):
        return O(name, [R((0, 1), (30, y), (480, 90), pivot=(0, 1))], [
            O("Title", [R((0, 1), (0, 0), (480, 44), pivot=(0, 1)), TXT(title, 34, WHITE, "MiddleLeft")]),
            O("Track", [R((0, 0), (0, 6), (480, 28), pivot=(0, 0)), IMG([0.05, 0.08, 0.16, 0.8], ray=False)], [
                O("Fill", [FILL(4, 4, 4, 4), IMG(YELLOW, ray=False, type="Filled", fillMethod="Horizontal", fillAmount=0)],
                  id=bar_id)]),
        ])


    GARAGE, CZ = "garageCanvas", "customization"
    ORANGE = [0.96, 0.55, 0.16, 1]

    def cz(op, arg=None):
        return call(CZ, "KV_Customization", op, arg)

    def switch(target, show):
        return call(target, "PanelSwitch", "Show" if show else "Hide")

    def box(name, anchor, pos, size, colour, children=()):
        return O(name, [R(anchor, pos, size), IMG(colour, ray=False)], children)

    def colour_of(material):
        return MATERIALS[material]["color"]

    # What each item button shows above its name: a swatch of the paint, a tyre seen side
    # on, a spoiler's outline, a decal on a patch of body.
    def factory_paints(name, width, height, y=0):
        """The four vehicles' own colours side by side: "each its own"."""
        w = width / len(VEHICLES)
        return [box(f"{name}{k + 1}", (0.5, 0.5), (-width / 2 + w * (k + 0.5), y), (w, height), v["paint"])
                for k, v in enumerate(VEHICLES)]

    def paint_icon(n):
        return factory_paints("Factory", 120, 100) if n == 0 else []

    def tyre_icon(n):
        _name, wall, rim = TYRES[n]
        inner = box("Hub", (0.5, 0.5), (0, 0), (46, 46), colour_of(rim))
        if wall != "Tyre":
            inner = box("Wall", (0.5, 0.5), (0, 0), (72, 72), colour_of(wall), [inner])
        return [box("Tyre", (0.5, 0.5), (0, 0), (92, 92), colour_of("Tyre"), [inner])]

    def spoiler_icon(n):
        _name, material, width, thick = SPOILERS[n]
        w = 110 * width
        out = [box("Roof", (0.5, 0), (0, 12), (118, 16), GREY),
               box("StandLeft", (0.5, 0), (-w / 3, 28), (8, 26), INK), box("StandRight", (0.5, 0), (w / 3, 28), (8, 26), INK)]
        h = 60 * thick
        if material:
            out.append(box("Wing", (0.5, 0), (0, 54), (w, h), colour_of(material)))
        else:  # in the vehicle's own paint
            out += factory_paints("Wing", w, h, y=4)
        return out

    def decal_icon(n):
        _name, material = DECALS[n]
        if n == 1:
            return [box(f"Check{q + 1}", (0.5, 0.5), (-50 + 20 * q, -10 + 20 * (q % 2)), (20, 20), colour_of(material)) for q in range(6)]
        return [box("Band", (0.5, 0.5), (0, -6), (120, 14 if n == 0 else 28), colour_of(material))]

    ITEM = [0.09, 0.13, 0.24, 1]
    PITCH = 176  # an item button and the gap after it
    SWATCH_BACK = {"Paint": None, "Tyres": [0.86, 0.88, 0.92, 1], "Spoilers": [0.86, 0.88, 0.92, 1], "Decals": [0.42, 0.5, 0.62, 1]}

    def item_button(category, n, title, op, swatch, icon):
        """An item of a strip: its first child is the price label the view writes."""
        return O(f"{category}{n}", [R((0, 0), (10 + n * PITCH, 10), (PITCH - 10, 210), pivot=(0, 0)), IMG(ITEM), BTN([cz(op, n)])], [
            # the price, after a coin while there is one to pay (the view hides it once bought)
            O("Price", [R((0, 0), (16, 6), (-28, 50), amax=(1, 0), pivot=(0.5, 0)),
                        TXT("Free" if n == 0 else "Price:100", 23, YELLOW if n else LIGHT)]),
            O("Name", [R((0, 0), (0, 56), (0, 40), amax=(1, 0), pivot=(0.5, 0)), TXT(title, 26, WHITE, font="Regular")]),
            O("Swatch", [R((0.5, 1), (0, -12), (120, 100), pivot=(0.5, 1)), IMG(swatch, ray=False)], icon),
            # the frame round the item on the vehicle now; the view shows it on one item a strip
            O("Chosen", [FILL()], [
                O("Top", [R((0, 1), (0, 0), (0, 8), amax=(1, 1), pivot=(0.5, 1)), IMG(YELLOW, ray=False)]),
                O("Bottom", [R((0, 0), (0, 0), (0, 8), amax=(1, 0), pivot=(0.5, 0)), IMG(YELLOW, ray=False)]),
                O("Left", [R((0, 0), (0, 0), (8, 0), amax=(0, 1), pivot=(0, 0.5)), IMG(YELLOW, ray=False)]),
                O("Right", [R((1, 0), (0, 0), (8, 0), amax=(1, 1), pivot=(1, 0.5)), IMG(YELLOW, ray=False)]),
            ], active=n == 0),
        ] + ([O("Coin", [R((0, 0), (6, 6), (26, 50), pivot=(0, 0)), TXT("\u25cf", 24, GOLD)])] if n else []),
            id=f"{category.lower()}Item{n}")

    def strip(name, id, heading, items, active):
        return O(name, [R((0, 0), (360, 40), (10 + PITCH * len(items), 230), pivot=(0, 0)),
                        IMG([0.05, 0.08, 0.16, 0.72], ray=False), {"type": "PanelSwitch"}], [
            O("Heading", [R((0, 1), (12, 4), (1000, 56), pivot=(0, 0)), TXT(heading, 38, WHITE, "MiddleLeft")]),
        ] + items, id=id, active=active)

    CATEGORIES = [
        # tab, operation, strip, strip name, heading, items, item operation, buy button, buy operation
        ("Paint", "colors", "colourBar", "ColourBar", "Paint: 100 coins each, yours for good",
         [(p[0], paint_icon(n), p[1] if n else WHITE) for n, p in enumerate(PAINTS)], "updateColor", "buyColorsButton", "buyColor"),
        ("Tyres", "tyres", "tyreBar", "TyreBar", "Tyres: 100 coins a set",
         [(t[0], tyre_icon(n), SWATCH_BACK["Tyres"]) for n, t in enumerate(TYRES)], "updateTyres", "buyTyresButton", "buyTyres"),
        ("Spoilers", "Spoilers", "spoilerBar", "SpoilerBar", "Spoilers: 100 coins each",
         [(t[0], spoiler_icon(n), SWATCH_BACK["Spoilers"]) for n, t in enumerate(SPOILERS)], "updateSpoiler", "buySpoilerButton",
         "buySpoiler"),
        ("Decals", "Decals", "decalBar", "DecalBar", "Decals: 100 coins a set",
         [(t[0], decal_icon(n), SWATCH_BACK["Decals"]) for n, t in enumerate(DECALS)], "updateDecals", "buyDecalsButton", "buyDecals"),
    ]
    BARS = [c[2] for c in CATEGORIES] + ["engineBar"]
    TABS = [(c[0], c[1], c[2]) for c in CATEGORIES] + [("Engine", "engines", "engineBar")]

    def show_tab(k):
        """What a tab press switches: its own strip and mark up, the others' down."""
        return ([switch(bar, j == k) for j, bar in enumerate(BARS)] +
                [switch(f"tab{j}Mark", j == k) for j in range(len(TABS))])

    def tab(k, title, op):
        mark = O("Selected", [R((1, 0), (0, 0), (16, 0), amax=(1, 1), pivot=(1, 0.5)), IMG(YELLOW, ray=False),
                              {"type": "PanelSwitch"}], id=f"tab{k}Mark", active=k == 0)
        # hung from the top, under the back button, so a shorter screen cannot push them into it
        return button(title + "Tab", title, R((0, 1), (60, -190 - 140 * k), (270, 130), pivot=(0, 1)), [0.22, 0.34, 0.56, 1],
                      [cz(op)] + show_tab(k), size=44, children=[mark])

    def buy_button(name, id, op):
        # Above the strip's end: the eight paints reach under it on a 16:9 screen.
        return button(name, None, R((1, 0), (-60, 300), (380, 190), pivot=(1, 0)), GREEN, [cz(op)], id=id, active=False, children=[
            O("Buy", [R((0, 0.5), (34, 0), (150, 100), pivot=(0, 0.5)), TXT("Buy", 62, WHITE, "MiddleLeft")]),
            O("Coin", [R((0, 0.5), (190, 0), (60, 100), pivot=(0, 0.5)), TXT("\u25cf", 52, GOLD)]),
            O("Amount", [R((0, 0.5), (250, 0), (120, 100), pivot=(0, 0.5)), TXT("100", 56, WHITE, "MiddleLeft")])])

    def dialogue(name, id, title, message, colour):
        """A message over the view; its button closes it again."""
        return O(name, [FILL(), IMG(DIM), {"type": "PanelSwitch"}], [
            O("Panel", [R((0.5, 0.5), (0, 0), (1000, 520)), IMG(PANEL)], [
                label("Title", title, R((0.5, 1), (0, -40), (920, 110), pivot=(0.5, 1)), size=72, color=colour),
                O("Message", [R((0.5, 1), (0, -170), (880, 150), pivot=(0.5, 1)), TXT(message, 40, WHITE, font="Regular", wrap=True)]),
                button("Close", "OK", R((0.5, 0), (0, 40), (400, 150), pivot=(0.5, 0)), BLUE, [switch(id, False)], size=60),
            ])], id=id, active=False)

    engine_bar = O("EngineBar", [R((0, 0), (360, 40), (10 + PITCH * 6, 230), pivot=(0, 0)), IMG([0.05, 0.08, 0.16, 0.72], ray=False),
                                 {"type": "PanelSwitch"}], [
        O("Heading", [R((0, 1), (12, 4), (1000, 56), pivot=(0, 0)), TXT("Engine", 38, WHITE, "MiddleLeft")]),
        O("About", [FILL(30, 20, 30, 20), TXT("Every engine is tuned at the works for its vehicle: compare speed, handling and "
                                              "acceleration on the showroom's bars.", 36, LIGHT, "MiddleLeft", font="Regular", wrap=True)]),
    ], id="engineBar", active=False)

    view_children = [button("BackButton", "\u25c0  Back", R((0, 1), (60, -40), (260, 130), pivot=(0, 1)), [0.3, 0.38, 0.52, 1],
                            [cz("backBtn")]),
                     currency("Coins", "customCoinsText", True, (1, 1), (-60, -61), pivot=(1, 1))]
    view_children += [tab(k, title, op) for k, (title, op, _bar) in enumerate(TABS)]
    for k, (cat, _op, bar, bar_name, heading, items, item_op, _buy, _buy_op) in enumerate(CATEGORIES):
        view_children.append(strip(bar_name, bar, heading, [item_button(cat, n, t, item_op, back, icon)
                                                           for n, (t, icon, back) in enumerate(items)], k == 0))
    view_children.append(engine_bar)
    view_children += [buy_button("Buy" + c[0] + "Button", c[7], c[8]) for c in CATEGORIES]
    view_children += [
        dialogue("NotEnoughCoins", "notEnoughCoins", "Not enough coins",
                 "Each part costs 100 coins. Finish levels to earn more.", YELLOW),
        dialogue("Purchased", "purchased", "Purchased!", "Fitted and saved: it stays on this vehicle.", GREEN),
        # a vehicle still to be bought can be fitted out already
        O("NotOwned", [R((0.5, 1), (0, -236), (1000, 64), pivot=(0.5, 1)), IMG([0.05, 0.08, 0.16, 0.72], ray=False)], [
            O("Text", [FILL(16, 0, 16, 0), TXT("Not yours yet: parts bought now wait for it", 34, YELLOW, font="Regular")]),
        ], id="notOwnedNote", active=False),
    ]
    customization = canvas("CustomizationCanvas", view_children, sorting=2, id=CZ, active=False, extra=[
        {"type": "PanelSwitch"}, {"type": "BannerFreeScreen"},
        {"type": "KV_Customization", "fields": {
            "palette": PALETTE, "allColors": PALETTE_COLORS,
            "UI_ColorsObj": [f"paintItem{n}" for n in range(len(PAINTS))],
            "UI_TyresObj": [f"tyresItem{n}" for n in range(len(TYRES))],
            "UI_SpoilersObj": [f"spoilersItem{n}" for n in range(len(SPOILERS))],
            "UI_DecalsObj": [f"decalsItem{n}" for n in range(len(DECALS))],
            "Players": [{"playerMat": [paint_material(v)]} for v in VEHICLES],
            "insufficentCash": "notEnoughCoins", "successfullyPurchased": "purchased",
            "buyColorsBtn": "buyColorsButton", "buyTyresBtn": "buyTyresButton", "buySpoilerBtn": "buySpoilerButton",
            "buyDecalsBtn": "buyDecalsButton", "colorBar": "colourBar", "tyreBar": "tyreBar",
            "cameraColorPosition": "cameraPaint", "cameraTyrePosition": "cameraTyres",
            "cameraSpoilerPosition": "cameraSpoiler", "cameraDecalsPosition": "cameraDecals",
            "notOwnedNote": "notOwnedNote"}}])

    # Opening the view starts at the paint tab; leaving it brings the selection screen back
    # with its coin label read again (it missed the purchases while hidden).
    on_customization = show_tab(0) + [switch(GARAGE, False), switch(CZ, True)]
    back_to_selection = [switch(CZ, False), switch(GARAGE, True), call("coinsText", "KV_CashUpdate", "updateCash")]

    ui = canvas("GarageCanvas", [
        button("BackButton", "\u25c0  Back", R((0, 1), (60, -40), (260, 130), pivot=(0, 1)), [0.3, 0.38, 0.52, 1], [ps("BackBtn")]),
        # Above the bottom strip, where the advert banner shows.
        button("CustomiseButton", "Customise", R((0.5, 0), (0, 110), (440, 140), pivot=(0.5, 0)), ORANGE,
               [ps("cutmizationActive")], size=60),
        button("InspectButton", "Look around", R((0.5, 0), (0, 270), (440, 140), pivot=(0.5, 0)), [0.22, 0.34, 0.56, 1],
               [switch(GARAGE, False), switch("inspectCamera", True), switch("inspectCanvas", True)], size=52),
        currency("Coins", "coinsText", True, (1, 1), (-380, -61), pivot=(1, 1)),
        currency("Gems", "gemsText", False, (1, 1), (-60, -61), pivot=(1, 1)),
        O("Stats", [R((0, 0), (60, 180), (540, 360), pivot=(0, 0)), IMG([0.05, 0.08, 0.16, 0.55], ray=False)], [
            stat_bar("Speed", "Speed", -20, "speedBar"),
            stat_bar("Handling", "Handling", -130, "handlingBar"),
            stat_bar("Acceleration", "Acceleration", -240, "accelerationBar"),
        ]),
        button("PrevButton", "\u25c0", R((0, 0.5), (60, 160), (150, 190), pivot=(0, 0.5)), [0.22, 0.34, 0.56, 1], [ps("Previous")],
               size=80, id="prevButton"),
        button("NextButton", "\u25b6", R((1, 0.5), (-60, 160), (150, 190), pivot=(1, 0.5)), [0.22, 0.34, 0.56, 1], [ps("Next")],
               size=80, id="nextButton"),
        button("ContinueButton", "Continue  \u25b6", R((1, 0), (-90, 180), (560, 190), pivot=(1, 0)), GREEN, [ps("PlayLevel")],
               size=72, id="playButton"),
        O("Price", [R((1, 0), (-90, 180), (560, 300), pivot=(1, 0)), IMG([0.05, 0.08, 0.16, 0.8], ray=False)], [
            label("Locked", "LOCKED", R((0.5, 1), (0, -14), (520, 80), pivot=(0.5, 1)), size=52, color=YELLOW),
            button("BuyButton", None, R((0.5, 0), (0, 20), (520, 170), pivot=(0.5, 0)), GREEN, [ps("buyPlayer")], id="buyButton",
                   children=[
                       O("Buy", [R((0, 0.5), (30, 0), (170, 100), pivot=(0, 0.5)), TXT("Buy", 60, WHITE, "MiddleLeft")]),
                       O("Coin", [R((0, 0.5), (230, 0), (70, 100), pivot=(0, 0.5)), TXT("\u25cf", 56, GOLD)]),
                       O("Amount", [R((0, 0.5), (300, 0), (200, 100), pivot=(0, 0.5)), TXT("0", 60, WHITE, "MiddleLeft")],
                         id="priceText")]),
            button("UnlockButton", "Watch advert", R((0.5, 0), (0, 20), (520, 170), pivot=(0.5, 0)), [0.62, 0.36, 0.78, 1],
                   [ps("buyPlayer")], size=56, id="unlockButton", label_id="unlockLabel"),
        ], id="priceObject", active=False),
        O("LoadingScreen", [FILL(), IMG(NAVY)], [
            label("Caption", "Loading\u2026", R((0.5, 0.5), (0, 40), (900, 120)), size=80),
            label("Tip", "Next: choose a mode and a level.", R((0.5, 0.5), (0, -70), (1400, 60)), size=40, font="Regular",
                  color=[0.8, 0.86, 0.96, 1]),
        ], id="loadingScreen", active=False),
    ], id=GARAGE, extra=[{"type": "PanelSwitch"}])

    players = []
    for i, v in enumerate(VEHICLES):
        speed, handling, accel = v["stats"]
        players.append({"playerID": i, "PlayerObject": f"vehicle{i}", "Speed": speed, "Health": handling, "Acceleration": accel,
                        "Locked": v["unlock"] is not None, "UnlockThroughCoins": v["unlock"] == "coins",
                        "UnlockThroughGems": v["unlock"] == "gems", "UnlockThroughWatchVideo": v["unlock"] == "advert",
                        "CoinsPrice": v["price"], "playerStats": v["name"]})

    def look_at(position, target):
        """Euler angles (pitch down, yaw from +z towards +x) that face `target` from `position`."""
        dx, dy, dz = (t - p for t, p in zip(target, position))
        yaw = math.degrees(math.atan2(dx, dz))
        pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
        return [round(pitch, 1), round(yaw % 360, 1), 0]

    # The customization view's camera poses. The turntable keeps turning, so each pose
    # frames a part of every vehicle as it comes round: the paint from a little closer than
    # the resting pose, the tyres from low down, the spoiler from above and behind the roof,
    # the decals square on to a flank.
    POSES = [("CameraPaint", "cameraPaint", (6.6, 3.6, 10.6), (0, 1.6, 0)),
             ("CameraTyres", "cameraTyres", (3.0, 1.4, 14.5), (0.5, 2.3, 0)),
             ("CameraSpoiler", "cameraSpoiler", (-5.2, 7.4, -9.6), (0, 2.8, -1.5)),
             ("CameraDecals", "cameraDecals", (12.5, 2.2, 0.8), (0, 1.5, 0))]

    CAMERA_POS, CAMERA_ROT = (8.6, 4.6, 14.0), [10, 211, 0]
    world = [
        M("Sun", [{"type": "DirectionalLight", "fields": {"intensity": 1.0, "shadows": True}}], rot=[50, 200, 0]),
        M("MainCamera", [{"type": "Camera", "fields": {"fieldOfView": 50, "clearColor": [0.72, 0.8, 0.92, 1]}},
                         {"type": "AudioListener"}], pos=CAMERA_POS, rot=CAMERA_ROT, id="mainCamera"),
        M("CameraRest", [], pos=CAMERA_POS, rot=CAMERA_ROT, id="cameraRest"),
    ] + [M(name, [], pos=pos, rot=look_at(pos, target), id=id) for name, id, pos, target in POSES] + [
        M("Floor", [mesh("Plane", (80, 1, 80), "ShowroomFloor")]),
        M("BackWall", [mesh("Box", (80, 14, 0.5), "ShowroomWall")], pos=(0, 7, -22)),
        M("SideWall", [mesh("Box", (0.5, 14, 80), "ShowroomWall")], pos=(-22, 7, 0)),
        M("TurntableRim", [mesh("Cylinder", (15.4, 0.26, 15.4), "TurntableRim", segments=40)], pos=(0, 0.13, 0)),
        M("Turntable", [mesh("Cylinder", (15, 0.3, 15), "Turntable", segments=40), {"type": "Rotate"}], pos=(0, 0.15, 0),
          children=[vehicle_model(i, v) for i, v in enumerate(VEHICLES)]),
    ]

    # The inspect view: a camera of its own (the showroom camera belongs to selection and
    # customization, which pull it to their poses every frame) that orbits the vehicle on
    # the turntable under a drag and zooms with the wheel, within limits.
    INSPECT_TARGET = (0, 1.8, 0)
    inspect = [
        M("InspectTarget", [], pos=INSPECT_TARGET, id="inspectTarget"),
        M("InspectCamera", [{"type": "Camera", "fields": {"fieldOfView": 50, "depth": 2,
                                                          "clearColor": [0.72, 0.8, 0.92, 1]}},
                            {"type": "CameraRotate", "fields": {"targetObject": "inspectTarget", "averageDistance": 13,
                                                                "minDistance": 6, "maxDistance": 20, "yMinLimit": 2,
                                                                "yMaxLimit": 60, "xSpeed": 120, "ySpeed": 80}},
                            {"type": "PanelSwitch"}],
          pos=(-4.29, 5.17, 11.8), rot=[15, 160, 0], id="inspectCamera", active=False),
    ]
    inspect_ui = canvas("InspectCanvas", [
        label("Hint", "Drag to look around, wheel to zoom", R((0.5, 0), (0, 270), (1100, 70), pivot=(0.5, 0)), size=40),
        button("DoneButton", "Done", R((0.5, 0), (0, 110), (440, 140), pivot=(0.5, 0)), GREEN,
               [switch("inspectCamera", False), switch("inspectCanvas", False), switch(GARAGE, True)], size=56),
    ], id="inspectCanvas", active=False, extra=[{"type": "PanelSwitch"}])

    controller = O("PlayerSelection", [{"type": "KV_PlayerSelection", "fields": {
        "PreviousScene": "KV_MainMenu", "NextScene": "KV_LevelSelection", "current": 0,
        "mainCamera": "mainCamera", "cameraDefaultPosition": "cameraRest",
        "Selection_UI": {"LoadingScreen": "loadingScreen", "Speed_Bar": "speedBar", "Handling_Bar": "handlingBar",
                         "Acceleration_Bar": "accelerationBar", "PlayBtn": "playButton", "NextBtn": "nextButton",
                         "PrevBtn": "prevButton", "BuyButton": "buyButton", "playerPrice": "priceText",
                         "priceObject": "priceObject", "UnlockButton": "unlockButton", "UnlockLabel": "unlockLabel"},
        "Players": players, "onCustomization": on_customization, "backtoPlayerSelection": back_to_selection}}], id=SEL)

    return [controller] + world + inspect + [ui, inspect_ui, customization], {"fonts": FONTS, "materials": MATERIALS,
                                                        "paintPalettes": {PALETTE: {"colors": PALETTE_COLORS}}}


SCENES = {"KV_Splash": splash_scene, "KV_MainMenu": main_menu_scene, "KV_PlayerSelection": player_selection_scene,
          "KV_LevelSelection": level_selection_scene}

if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes"))
    args = parser.parse_args()
    for scene, make in SCENES.items():
        objects, assets = make()
        write_scene(os.path.join(args.out, scene + ".json"), scene, objects, assets=assets)
