/*
 * Starts the program and hands control to an endless event loop. Start-up initialises the modules,
 * reads the shop table, restores the window rectangle and builds the gadgets into one
 * TSearchWindow. That record lives in AppMain's frame, which the loop never leaves, so the
 * reference passed to HandleEvent stays valid. The loop ends through TFrameworkServices::Exit,
 * which saves the rectangle before ending the process.
 */
#include "app/app_main.h"

#include <cstdlib>

#include "app/event_loop.h"
#include "app/search_window.h"
#include "app/shop_table.h"
#include "app/window_rect.h"
#include "framework/events/event_queue.h"
#include "framework/events/timer.h"
#include "framework/events/wait_event.h"
#include "framework/gui/button.h"
#include "framework/gui/gui.h"
#include "framework/gui/menu_item.h"
#include "framework/gui/panel.h"
#include "framework/gui/tab_strip.h"
#include "framework/gui/text_field.h"
#include "framework/gui/web_view.h"
#include "framework/gui/window.h"
#include "framework/runtime/module.h"
#include "framework/textfile/text_file.h"
#include "scriptengine/init_script_engine.h"

namespace {

using namespace app;

constexpr int32_t TOP_ROW_HEIGHT = 24;
constexpr uint32_t kMainWindowStyle =
    fw::kWindowTitleBar | fw::kWindowResizable | fw::kWindowMenuBar | fw::kWindowStatusBar;

void InitModules() {
  fw::InitCore();
  fw::InitObjectList();
  fw::InitEvents();
  fw::InitGui();
  fw::InitTimer();
  fw::InitTextFiles();
  InitScriptEngine();
}

// The tags given here come back as the data of a kMenuAction event, by which HandleEvent tells
// Exit from About.
void BuildMenus(const std::shared_ptr<fw::TWindow>& window) {
  const fw::GadgetRef file = fw::CreateMenuItem(u"&File", MENU_FILE, window->MenuBar());
  fw::CreateMenuItem(u"E&xit", MENU_EXIT, file);
  const fw::GadgetRef help = fw::CreateMenuItem(u"&Help", MENU_HELP, window->MenuBar());
  fw::CreateMenuItem(u"&About...", MENU_ABOUT, help);
  window->RefreshMenuBar();
}

class TFrameworkServices : public TLoopServices {
 public:
  void SetAppTitle(const fw::Text& title) override { fw::SetAppTitle(title); }
  void ShowInformation(const fw::Text& text) override { fw::ShowInformation(text, false); }
  void Exit(const fw::GadgetRef& mainWindow) override {
    SaveWindowRect(mainWindow);
    // Nothing is destroyed first: the process simply ends.
    std::exit(0);
  }
};

[[noreturn]] void RunEventLoop(const TSearchWindow& window) {
  TFrameworkServices services;
  for (;;) {
    fw::WaitEvent();
    HandleEvent(fw::CurrentEvent(), window, services);
  }
}

}  // namespace

namespace app {

int32_t AppMain() {
  static int32_t ranOnce = 0;
  if (ranOnce) return 0;
  ranOnce = 1;

  RestartShopTable();
  InitModules();
  fw::SetAppTitle(u"Scoutmere Price Search");

  TSearchWindow w;
  ReadShopTable(w.shopNames, w.shopUrls);
  // Must follow InitModules, where the GUI start-up measures the desktop: with a desktop size of
  // 0, a saved x or y above 0 would be reset to 0.
  const fw::TRect rect = LoadWindowRect();

  auto mainWindow = fw::CreateWindow(u"Scoutmere Price Search", rect.x, rect.y, rect.width, rect.height,
                                     nullptr, kMainWindowStyle);
  w.mainWindow = mainWindow;
  BuildMenus(mainWindow);

  // At a client width of 640 the field spans x 4 to 492 and the button 496 to 636, which leaves
  // gaps of 4.
  auto searchField = fw::CreateTextField(4, 4, mainWindow->ClientWidth() - 152, TOP_ROW_HEIGHT, mainWindow, 0);
  auto searchButton = fw::CreateButton(u"Search!", mainWindow->ClientWidth() - 144, 4, 140, TOP_ROW_HEIGHT,
                                       mainWindow, fw::kButtonOk);
  searchField->SetAnchoring(1, 1, 1, 0);
  searchButton->SetAnchoring(0, 1, 1, 0);
  w.searchField = searchField;
  w.searchButton = searchButton;

  auto shopTabs = fw::CreateTabStrip(0, TOP_ROW_HEIGHT + 4, mainWindow->ClientWidth(),
                                     mainWindow->ClientHeight() - TOP_ROW_HEIGHT - 4, mainWindow, 0);
  auto viewPanel = fw::CreatePanel(0, 0, shopTabs->ClientWidth(), shopTabs->ClientHeight(), shopTabs, 0, u"");
  shopTabs->SetAnchoring(1, 1, 1, 1);
  viewPanel->SetAnchoring(1, 1, 1, 1);
  w.shopTabs = shopTabs;

  // Tabs are added in shop order, so the selected tab's index also picks the view. The views all
  // fill the same panel, so each starts hidden and the first is shown after the loop.
  for (size_t i = 0; i < kShopCount; ++i) {
    auto view = fw::CreateWebView(0, 0, viewPanel->ClientWidth(), viewPanel->ClientHeight(), viewPanel, 0);
    w.shopViews[i] = view;
    view->SetAnchoring(1, 1, 1, 1);
    view->Hide();
    shopTabs->AddTab(w.shopNames[i]);
  }
  w.shopViews[0]->Show();
  mainWindow->SetStatusText(u"Done");
  // One tick a second makes HandleEvent refresh the status text. The result can be dropped because
  // the timer's GLib source holds the timer.
  fw::CreateTimer(1.0, nullptr);
  searchField->Activate();

  RunEventLoop(w);
}

}  // namespace app
