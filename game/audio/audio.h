#pragma once
/// The game's sound as the other subsystems ask for it: which music plays, and the button
/// sound of every screen. Each call does nothing while there is no music manager (a level
/// started without the splash scene has none).

/// The menu music on, the gameplay music off.
void playMenuMusic();
/// The gameplay music on, the menu music off.
void playGameplayMusic();
/// The button sound, once, over whatever the manager's sound source plays.
void playButtonSound();
