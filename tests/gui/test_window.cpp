// The window and its search layout: client sizes at creation, anchoring on
// every resize, the held outer rectangle, and the window's events.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "framework/events/event_queue.h"
#include "framework/gui/button.h"
#include "framework/gui/menu_item.h"
#include "framework/gui/panel.h"
#include "framework/gui/tab_strip.h"
#include "framework/gui/text_field.h"
#include "framework/gui/toolkit_bounds.h"
#include "framework/gui/web_view.h"
#include "framework/gui/window.h"
#include "gui_test_support.h"
// Last: Xlib defines macros (None, Bool, Status) that other headers trip over.
#include <gdk/gdkx.h>

namespace fw {
namespace {

using guitest::TakeEvents;
using guitest::WaitFor;

constexpr uint32_t kStyle = kWindowTitleBar | kWindowResizable | kWindowMenuBar | kWindowStatusBar;

GtkWidget* FindByType(GtkWidget* root, GType type) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(root, type)) return root;
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(root));
  for (GList* l = children; l && !found; l = l->next) found = FindByType(GTK_WIDGET(l->data), type);
  g_list_free(children);
  return found;
}

int NaturalHeight(GtkWidget* widget) {
  int minimum = 0, natural = 0;
  gtk_widget_get_preferred_height(widget, &minimum, &natural);
  return natural;
}

// Where GTK put a widget, in the window's coordinates.
TRect Placed(GtkWidget* widget, GtkWidget* window) {
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(widget, window, 0, 0, &x, &y);
  return {x, y, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget)};
}

TRect OuterOnScreen(GtkWidget* window) {
  GdkRectangle frame;
  gdk_window_get_frame_extents(gtk_widget_get_window(window), &frame);
  return {frame.x, frame.y, frame.width, frame.height};
}

// The search window's layout, built in the order and with the anchoring the
// program uses.
struct Layout {
  std::shared_ptr<TWindow> window;
  std::shared_ptr<TTextField> field;
  std::shared_ptr<TButton> button;
  std::shared_ptr<TTabStrip> tabs;
  std::shared_ptr<TPanel> panel;
  std::shared_ptr<TWebView> view;
  int32_t clientWidthAtCreation = 0, clientHeightAtCreation = 0;

  explicit Layout(const TRect& r) {
    window = CreateWindow(u"Layout", r.x, r.y, r.width, r.height, nullptr, kStyle);
    auto file = CreateMenuItem(u"&File", 0, window->MenuBar());
    CreateMenuItem(u"E&xit", 1, file);
    window->RefreshMenuBar();
    window->SetStatusText(u"Done");
    clientWidthAtCreation = window->ClientWidth();
    clientHeightAtCreation = window->ClientHeight();
    const int32_t w = window->ClientWidth(), h = window->ClientHeight();
    field = CreateTextField(4, 4, w - 152, 24, window, 0);
    button = CreateButton(u"Search!", w - 144, 4, 140, 24, window, kButtonOk);
    field->SetAnchoring(1, 1, 1, 0);
    button->SetAnchoring(0, 1, 1, 0);
    tabs = CreateTabStrip(0, 28, w, h - 28, window, 0);
    panel = CreatePanel(0, 0, tabs->ClientWidth(), tabs->ClientHeight(), tabs, 0, u"");
    tabs->SetAnchoring(1, 1, 1, 1);
    panel->SetAnchoring(1, 1, 1, 1);
    view = CreateWebView(0, 0, panel->ClientWidth(), panel->ClientHeight(), panel, 0);
    view->SetAnchoring(1, 1, 1, 1);
    for (const char16_t* name : {u"One", u"Two", u"Three"}) tabs->AddTab(name);
  }
  GtkWidget* Top() const { return window->Widget(); }

  // GTK placed every gadget where the framework holds it.
  bool PlacedAsHeld() const {
    const int menuHeight = Placed(field->Widget(), Top()).y - field->Rect().y;
    auto at = [&](const TWidgetGadget& g, int ox, int oy) {
      const TRect r = g.Rect();
      return Placed(g.Widget(), Top()) == TRect{ox + r.x, oy + r.y, r.width, r.height};
    };
    int px = 0, py = 0;
    tabs->ClientOrigin(px, py);
    return field->Rect().width > 0 && at(*field, 0, menuHeight) && at(*button, 0, menuHeight) &&
           at(*tabs, 0, menuHeight) && at(*panel, px, menuHeight + py) &&
           Placed(view->Widget(), Top()) == Placed(panel->Widget(), Top());
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { TakeEvents(); }
};

TEST_F(WindowTest, ClientSizesAreRightAtCreationAndGtkLaysOutTheSame) {
  Layout l({30, 40, 640, 480});
  GtkWidget* menuBar = FindByType(l.Top(), GTK_TYPE_MENU_BAR);
  GtkWidget* statusBar = FindByType(l.Top(), GTK_TYPE_STATUSBAR);
  const int menuHeight = NaturalHeight(menuBar), statusHeight = NaturalHeight(statusBar);
  EXPECT_GT(menuHeight, 0);
  EXPECT_EQ(l.clientWidthAtCreation, 640);
  EXPECT_EQ(l.clientHeightAtCreation, 480 - menuHeight - statusHeight);

  ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_mapped(l.Top()) && l.PlacedAsHeld(); }));
  EXPECT_EQ(l.window->Rect(), (TRect{30, 40, 640, 480}));
  EXPECT_EQ(OuterOnScreen(l.Top()), (TRect{30, 40, 640, 480}));
  EXPECT_EQ(l.field->Rect(), (TRect{4, 4, 488, 24}));
  EXPECT_EQ(l.button->Rect(), (TRect{496, 4, 140, 24}));
  EXPECT_EQ(l.tabs->Rect(), (TRect{0, 28, 640, l.clientHeightAtCreation - 28}));
  // The tab strip ends where the status bar (with its margin) begins.
  EXPECT_EQ(Placed(l.tabs->Widget(), l.Top()).y + l.tabs->Rect().height,
            Placed(statusBar, l.Top()).y - gtk_widget_get_margin_top(statusBar));
  // The panel covers the page area below the row of tabs.
  GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(l.tabs->Widget()), 0);
  EXPECT_EQ(Placed(l.panel->Widget(), l.Top()), Placed(page, l.Top()));
  EXPECT_EQ(l.panel->Rect(), (TRect{0, 0, l.tabs->ClientWidth(), l.tabs->ClientHeight()}));
  EXPECT_LT(l.tabs->ClientHeight(), l.tabs->Rect().height);
}

TEST_F(WindowTest, AnchoringFollowsEveryResizeSmallWindowsIncluded) {
  Layout l({0, 0, 640, 480});
  ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_mapped(l.Top()) && l.PlacedAsHeld(); }));
  const int32_t barsHeight = 480 - l.window->ClientHeight();

  const struct {
    int32_t width, height;
  } sizes[] = {{800, 600}, {641, 481}, {300, 200}, {151, 120}, {100, 60}, {20, 10}, {640, 480}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    gtk_window_resize(GTK_WINDOW(l.Top()), size.width, size.height);
    ASSERT_TRUE(WaitFor([&] {
      return l.window->Rect() == TRect{0, 0, size.width, size.height} && l.button->Rect().x == size.width - 144;
    }));
    // The window takes exactly the size it is given; no child holds it larger.
    EXPECT_EQ(OuterOnScreen(l.Top()), (TRect{0, 0, size.width, size.height}));
    const int32_t clientHeight = size.height - barsHeight;
    EXPECT_EQ(l.window->ClientWidth(), size.width);
    EXPECT_EQ(l.window->ClientHeight(), clientHeight);
    EXPECT_EQ(l.field->Rect(), (TRect{4, 4, size.width - 152, 24}));
    EXPECT_EQ(l.button->Rect(), (TRect{size.width - 144, 4, 140, 24}));
    EXPECT_EQ(l.tabs->Rect(), (TRect{0, 28, size.width, clientHeight - 28}));
    EXPECT_EQ(l.panel->Rect(), (TRect{0, 0, l.tabs->ClientWidth(), l.tabs->ClientHeight()}));
    EXPECT_EQ(l.view->Rect(), (TRect{0, 0, l.panel->ClientWidth(), l.panel->ClientHeight()}));
    // A gadget left with no width or height is placed with a size of zero.
    EXPECT_EQ(gtk_widget_get_child_visible(l.field->Widget()), size.width - 152 > 0);
  }
  EXPECT_TRUE(WaitFor([&] { return l.PlacedAsHeld(); }));
}

TEST_F(WindowTest, WindowsOpenAtExactlyTheirRectangleSmallOnesIncluded) {
  for (const TRect rect : {TRect{5, 6, 100, 60}, TRect{7, 8, 20, 10}, TRect{0, 0, 1, 1}, TRect{1200, 1000, 300, 200}}) {
    SCOPED_TRACE(testing::Message() << rect.x << "," << rect.y << " " << rect.width << " x " << rect.height);
    Layout l(rect);
    ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_mapped(l.Top()) && OuterOnScreen(l.Top()) == rect; }));
    guitest::Settle();
    EXPECT_EQ(OuterOnScreen(l.Top()), rect);
    EXPECT_EQ(l.window->Rect(), rect);
  }
}

// What a page in a view measures of its own size, in the web process: an
// answer shows that process alive and drawing the view. The page answers in
// its title, so that no script runs in this process (JavaScriptCore, which is
// not built with the sanitizers, trips them here).
struct PageSize {
  int32_t width = -1, height = -1;
};

bool AnswerPageSize(const TWebView& view, PageSize& size) {
  const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view.Widget()));
  return title && std::sscanf(title, "page %d %d", &size.width, &size.height) == 2;
}

void AskPageSize(const TWebView& view) {
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view.Widget()),
                            "<script>document.title = 'page ' + innerWidth + ' ' + innerHeight</script>", nullptr);
}

TEST_F(WindowTest, SizesBeyondTheToolkitAreShownAsLargeAsItCanAndHeldAsGiven) {
  constexpr int32_t kHuge = 2147483647;
  for (const TRect rect : {TRect{0, 0, kHuge, 480}, TRect{0, 0, 640, kHuge}, TRect{10, 20, kHuge, kHuge},
                           TRect{0, 0, 40000, 480}}) {
    SCOPED_TRACE(testing::Message() << rect.x << "," << rect.y << " " << rect.width << " x " << rect.height);
    Layout l(rect);
    ASSERT_TRUE(WaitFor([&] {
      return gtk_widget_get_mapped(l.Top()) && l.view->Address() == "about:blank" && l.view->State() == 0;
    }, 30));
    const TToolkitSize size = ToolkitSize(rect.width, rect.height);
    const TRect shown{rect.x, rect.y, size.width, size.height};
    ASSERT_TRUE(WaitFor([&] { return OuterOnScreen(l.Top()) == shown; }));
    PageSize page;
    AskPageSize(*l.view);
    ASSERT_TRUE(WaitFor([&] { return AnswerPageSize(*l.view, page); }, 30));
    EXPECT_GT(page.width, 0);
    EXPECT_LE(page.width, kToolkitMax);
    EXPECT_GT(page.height, 0);
    EXPECT_LE(int64_t{page.width} * page.height, kToolkitMaxArea);
    guitest::Settle();
    EXPECT_EQ(l.window->Rect(), rect);
    // The gadgets are laid out in what the toolkit shows, the top row where
    // the framework holds it.
    EXPECT_EQ(l.button->Rect(), (TRect{l.window->ClientWidth() - 144, 4, 140, 24}));
    EXPECT_EQ(Placed(l.button->Widget(), l.Top()).x, l.button->Rect().x);
    EXPECT_EQ(Placed(l.field->Widget(), l.Top()).width, l.field->Rect().width);
    // A move is taken, and the size stays as given.
    gtk_window_move(GTK_WINDOW(l.Top()), 30, 40);
    ASSERT_TRUE(WaitFor([&] { return l.window->Rect() == TRect{30, 40, rect.width, rect.height}; }));
  }
}

TEST_F(WindowTest, MovesAndSizeChangesAreHeldAndPosted) {
  Layout l({0, 0, 640, 480});
  ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_mapped(l.Top()); }));
  gtk_window_move(GTK_WINDOW(l.Top()), 50, 60);
  ASSERT_TRUE(WaitFor([&] { return l.window->Rect() == TRect{50, 60, 640, 480}; }));
  gtk_window_resize(GTK_WINDOW(l.Top()), 700, 500);
  ASSERT_TRUE(WaitFor([&] { return l.window->Rect() == TRect{50, 60, 700, 500}; }));

  bool moved = false, sized = false;
  for (const TEvent& e : TakeEvents()) {
    if (e.id == kWindowMove && e.source == l.window && e.x == 50 && e.y == 60) moved = true;
    if (e.id == kWindowSize && e.source == l.window && e.x == 700 && e.y == 500) sized = true;
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(sized);
}

// Another client (a user's tool, a test driver) moves and then resizes the
// window on a desktop without a window manager. When the program hears of the
// move, the X server already has the new size, larger than the move's
// configure said; that is no frame, and the window stays where it was put.
// Each change is judged as it stood when it came, not as the server has the
// window by the time the program hears of it.
TEST_F(WindowTest, ChangesFromAnotherClientAreHeldAsTheyCame) {
  Layout l({300, 0, 500, 400});
  ASSERT_TRUE(WaitFor([&] { return l.window->Rect() == TRect{300, 0, 500, 400}; }));
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const Window xid = GDK_WINDOW_XID(gtk_widget_get_window(l.Top()));
  XMoveWindow(other, xid, 0, 0);
  XResizeWindow(other, xid, 800, 600);
  XSync(other, False);
  ASSERT_TRUE(WaitFor([&] { return l.window->Rect() == TRect{0, 0, 800, 600}; }));
  // Two frames later GTK has sent whatever the configure events made it
  // ask for; a round trip brings back what the server then did.
  int ticks = 0;
  gtk_widget_add_tick_callback(
      l.Top(), [](GtkWidget*, GdkFrameClock*, gpointer data) -> gboolean { return ++*static_cast<int*>(data) < 2; },
      &ticks, nullptr);
  ASSERT_TRUE(WaitFor([&] { return ticks == 2; }));
  gdk_display_sync(gtk_widget_get_display(l.Top()));
  guitest::Settle();
  EXPECT_EQ(OuterOnScreen(l.Top()), (TRect{0, 0, 800, 600}));
  EXPECT_EQ(l.window->Rect(), (TRect{0, 0, 800, 600}));

  // A resize followed at once by a minimize (an unmap, where no window
  // manager is): by the time the program hears of the resize, the window is
  // off the screen, but the resize came first and is held.
  XResizeWindow(other, xid, 700, 500);
  XUnmapWindow(other, xid);
  XSync(other, False);
  EXPECT_TRUE(WaitFor([&] { return l.window->Rect() == TRect{0, 0, 700, 500}; }))
      << "held: " << ::testing::PrintToString(l.window->Rect());
  XCloseDisplay(other);
}

TEST_F(WindowTest, CloseRequestPostsWindowCloseAndTheWindowStays) {
  Layout l({0, 0, 640, 480});
  ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_mapped(l.Top()); }));
  TakeEvents();
  gtk_window_close(GTK_WINDOW(l.Top()));
  std::vector<TEvent> events;
  ASSERT_TRUE(WaitFor([&] {
    for (const TEvent& e : TakeEvents()) events.push_back(e);
    return std::any_of(events.begin(), events.end(), [](const TEvent& e) { return e.id == kWindowClose; });
  }));
  const auto close = std::find_if(events.begin(), events.end(), [](const TEvent& e) { return e.id == kWindowClose; });
  EXPECT_EQ(close->source, l.window);
  EXPECT_TRUE(gtk_widget_get_visible(l.Top()));
}

// Enter as the window receives it.
void PressEnter(GtkWidget* window) {
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  event->key.keyval = GDK_KEY_Return;
  event->key.time = GDK_CURRENT_TIME;
  gboolean handled = FALSE;
  g_signal_emit_by_name(window, "key-press-event", event, &handled);
  gdk_event_free(event);
}

TEST_F(WindowTest, EnterInTheControlsClicksTheOkButtonButNotInAWebPage) {
  Layout l({0, 0, 640, 480});
  ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_mapped(l.Top()); }));
  EXPECT_FALSE(gtk_widget_has_default(l.button->Widget()));
  EXPECT_FALSE(gtk_widget_get_can_default(l.button->Widget()));

  const struct {
    const char* what;
    GtkWidget* focus;
    bool clicks;
  } cases[] = {
      {"field", l.field->Widget(), true},
      {"button", l.button->Widget(), true},
      {"tab strip", l.tabs->Widget(), true},
      {"web view", l.view->Widget(), false},
  };
  for (const auto& c : cases) {
    gtk_widget_grab_focus(c.focus);
    guitest::Settle();
    TakeEvents();
    PressEnter(l.Top());
    guitest::Settle();
    int clicks = 0;
    for (const TEvent& e : TakeEvents()) clicks += e.id == kGadgetAction && e.source == l.button;
    EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.what;
  }
}

TEST_F(WindowTest, MenuItemsCarryMnemonicsAndPostTheirTag) {
  auto window = CreateWindow(u"Menus", 0, 0, 300, 200, nullptr, kStyle);
  auto file = CreateMenuItem(u"&File", 0, window->MenuBar());
  auto exit = CreateMenuItem(u"E&xit", 1, file);
  auto help = CreateMenuItem(u"&Help", 2, window->MenuBar());
  auto about = CreateMenuItem(u"&About...", 3, help);
  window->RefreshMenuBar();
  auto widget = [](const GadgetRef& g) { return GTK_MENU_ITEM(static_cast<TMenuItem&>(*g).Widget()); };
  EXPECT_STREQ(gtk_menu_item_get_label(widget(file)), "_File");
  EXPECT_STREQ(gtk_menu_item_get_label(widget(about)), "_About...");
  EXPECT_TRUE(gtk_menu_item_get_use_underline(widget(exit)));

  TakeEvents();
  gtk_menu_item_activate(widget(file));  // opens its menu, no action
  gtk_menu_item_activate(widget(exit));
  gtk_menu_item_activate(widget(about));
  const auto events = TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].id, kMenuAction);
  EXPECT_EQ(events[0].data, 1);
  EXPECT_EQ(events[0].source, nullptr);
  EXPECT_EQ(events[1].data, 3);
}

TEST_F(WindowTest, StatusTextIsReplacedWhole) {
  auto window = CreateWindow(u"Status", 0, 0, 300, 200, nullptr, kStyle);
  window->SetStatusText(u"Loading...");
  window->SetStatusText(u"Done");
  EXPECT_EQ(window->StatusText(), u"Done");
}

}  // namespace
}  // namespace fw
