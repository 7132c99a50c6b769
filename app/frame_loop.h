#pragma once
/// The game's frames, headless and windowed: the app owns the loop. Each step gives the
/// house adverts their part first (the networks' clock, a full-screen advert's countdown)
/// and then the game one frame, unless a full-screen advert holds it: a phone pauses the
/// game behind an advert, no frame and no game time. The advert breaks of the game's own
/// screens are scene canvases and run on game time like any other scene.
namespace engine {
class Runtime;
}

namespace kerbside {

/// One step of `realDelta` real seconds; true when the game got its frame.
bool stepFrame(engine::Runtime& rt, double realDelta);
/// Steps until `gameSeconds` of game time have passed or the game quits; bounded by real
/// time too, so it ends even at time scale 0 or behind an advert that nobody closes.
void runFor(engine::Runtime& rt, double gameSeconds, double realDelta);

}  // namespace kerbside
