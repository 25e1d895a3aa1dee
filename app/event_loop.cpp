/*
 * Routes one event by its id, then by its source gadget or menu tag. A search loads every shop's
 * view, while tab changes and timer ticks look up the selected shop. Exit and the About message go
 * through TLoopServices, so a fake can stand in for them.
 */
#include "app/event_loop.h"

#include "app/about_text.h"

namespace app {
namespace {

// Guards the indexing of shopViews: with six shops, 0 to 5 pass, while -1 and 6 do not.
bool IsShopIndex(int32_t index) { return index >= 0 && index < static_cast<int32_t>(kShopCount); }

void Search(const TSearchWindow& w) {
  for (size_t i = 0; i < kShopCount; ++i) {
    // The field is read afresh for every shop.
    w.shopViews[i]->Navigate(w.shopUrls[i] + w.searchField->GetText());
  }
}

// Hides every view first, so the previous one need not be remembered; with an index out of range
// all stay hidden.
void SwitchTab(const TSearchWindow& w) {
  for (const auto& view : w.shopViews) view->Hide();
  const int32_t selected = w.shopTabs->SelectedItem();
  if (!IsShopIndex(selected)) return;
  w.shopViews[selected]->Show();
  w.shopViews[selected]->Activate();
}

void UpdateStatus(const TSearchWindow& w) {
  const int32_t selected = w.shopTabs->SelectedItem();
  if (!IsShopIndex(selected)) return;
  // Any state bit reads as loading, not only the loading bit (a hidden view's too).
  w.mainWindow->SetStatusText(w.shopViews[selected]->State() != 0 ? u"Loading..." : u"Done");
}

void ShowAbout(TLoopServices& services) {
  services.SetAppTitle(u"About");
  services.ShowInformation(AboutText());
}

}  // namespace

void HandleEvent(const fw::TEvent& event, const TSearchWindow& w, TLoopServices& services) {
  switch (event.id) {
    case fw::kGadgetAction:
      // The field's action counts only with the Enter key as data; the button's counts with any
      // data.
      if (event.source == w.searchButton || (event.source == w.searchField && event.data == kEnterKey))
        Search(w);
      if (event.source == w.shopTabs) SwitchTab(w);
      break;
    case fw::kWindowClose:
      services.Exit(w.mainWindow);
      break;
    case fw::kTimerTick:
      UpdateStatus(w);
      break;
    case fw::kMenuAction:
      if (event.data == MENU_EXIT) services.Exit(w.mainWindow);
      else if (event.data == MENU_ABOUT) ShowAbout(services);
      break;
    default:
      break;
  }
}

}  // namespace app
