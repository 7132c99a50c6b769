#include "game/progress/KV_CashUpdate.h"

#include <string>

#include "game/progress/KV_SaveData.h"

void KV_CashUpdate::onCreate() { database = &KV_SaveData::instance; }

// Subscribed exactly while enabled; the same test picks the event both ways, so a flag
// changed while enabled could strand a subscription. Flags are scene data, set once.
void KV_CashUpdate::onEnable() {
  if (cash)
    KV_SaveData::allCashUpdate.subscribe(this, &KV_CashUpdate::updateCash);
  else if (gems)
    KV_SaveData::allGemsUpdate.subscribe(this, &KV_CashUpdate::updateCash);
}

void KV_CashUpdate::onDisable() {
  if (cash)
    KV_SaveData::allCashUpdate.unsubscribe(this, &KV_CashUpdate::updateCash);
  else if (gems)
    KV_SaveData::allGemsUpdate.unsubscribe(this, &KV_CashUpdate::updateCash);
}

void KV_CashUpdate::onStart() { updateCash(); }

void KV_CashUpdate::updateCash() {
  if (!database) database = &KV_SaveData::instance;  // called by a scene event before creation
  if (cash)
    CashText->setText(std::to_string(database->Coins()));
  else if (gems)
    GemsText->setText(std::to_string(database->Gems()));
}
