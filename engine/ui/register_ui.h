#pragma once
/// Registers the UI components (Canvas, RectLayout, Text, Image, RawImage, Button,
/// Slider) and their enumerations for scene files. Idempotent; call once at start-up.
namespace engine {
void registerUiComponents();
}
