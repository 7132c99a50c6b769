#pragma once
/// Gives the stored decal selection its value (10) on the game's first run and reads it
/// back before its first frame, at every start. Its button operations do nothing.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class DecalManager : public engine::Component {
 public:
  /// The value the first run stores under "Decal".
  static constexpr int32_t firstRunDecal = 10;

  std::vector<engine::Ref<engine::GameObject>> body;  ///< kept for the record, unused
  int32_t currentDecal = firstRunDecal;               ///< kept for the record, unused
  int32_t temp = 0;                                   ///< kept for the record, unused
  int32_t tmp = 0;                                    ///< kept for the record, unused
  std::vector<int32_t> Handles;                       ///< kept for the record, unused

  /// The decal selection read from the store at the last start; 10 before any start.
  static int32_t selectedDecal;

  // Button targets of the decal screen; they have no effect.
  void SelectDecal(int i);
  void OnDecalSelection();
  void Apply();
  void NotApply();
  void Back();

 protected:
  void onStart() override;
};
