// The gadgets one by one: tab strip, text field, web view, information box,
// timer and the desktop size.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <string>

#include "framework/events/event_queue.h"
#include "framework/events/timer.h"
#include "framework/gui/desktop.h"
#include "framework/gui/gui.h"
#include "framework/gui/panel.h"
#include "framework/gui/tab_strip.h"
#include "framework/gui/text_field.h"
#include "framework/gui/web_view.h"
#include "framework/gui/window.h"
#include "gui_test_support.h"

namespace fw {
namespace {

using guitest::TakeEvents;
using guitest::WaitFor;

constexpr uint32_t kStyle = kWindowTitleBar | kWindowResizable | kWindowMenuBar | kWindowStatusBar;

class Gadgets : public ::testing::Test {
 protected:
  void SetUp() override {
    window = CreateWindow(u"Gadgets", 0, 0, 640, 480, nullptr, kStyle);
    // Drops whatever creating the window posted, so that a test sees only what follows.
    TakeEvents();
  }
  // Empties the whole queue and drops events of other ids and sources, so each call reports only
  // what was posted since the one before.
  std::vector<TEvent> ActionsFrom(const GadgetRef& source) {
    std::vector<TEvent> actions;
    for (const TEvent& e : TakeEvents())
      if (e.id == kGadgetAction && e.source == source) actions.push_back(e);
    return actions;
  }
  std::shared_ptr<TWindow> window;
};

TEST_F(Gadgets, AddingTabsPostsNothingAndTheUsersChoiceDoes) {
  auto tabs = CreateTabStrip(0, 28, 640, 400, window, 0);
  EXPECT_EQ(tabs->SelectedItem(), -1);
  for (const char16_t* name : {u"EB Games", u"Amazon", u"WalMart"}) tabs->AddTab(name);
  // Lets pending main loop work run first, so that an action posted late would be caught by the
  // check.
  guitest::Settle();
  EXPECT_TRUE(ActionsFrom(tabs).empty());
  EXPECT_EQ(tabs->SelectedItem(), 0);  // the first tab added is the selected one
  EXPECT_EQ(tabs->TabCount(), 3);
  EXPECT_EQ(tabs->TabText(0), u"EB Games");
  EXPECT_EQ(tabs->TabText(2), u"WalMart");

  // Changing the page through GTK, past the gadget's own methods, stands for the user's click.
  gtk_notebook_set_current_page(GTK_NOTEBOOK(tabs->Widget()), 2);
  const auto actions = ActionsFrom(tabs);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(tabs->SelectedItem(), 2);
}

TEST_F(Gadgets, EveryChangeOfAFieldsTextPostsAnActionWithDataZero) {
  auto field = CreateTextField(4, 4, 300, 24, window, 0);
  EXPECT_TRUE(ActionsFrom(field).empty());
  // Each text differs from the one before, so each step is a real change, the last one back to
  // empty.
  for (const char16_t* text : {u"a", u"ab", u""}) {
    field->SetText(text);
    const auto actions = ActionsFrom(field);
    // Waiting actions of one source merge in the queue, so a size of one shows that something was
    // posted, not that it was posted once.
    ASSERT_EQ(actions.size(), 1u) << fw::ToBytes(text);
    EXPECT_EQ(actions[0].data, 0);
  }
}

TEST_F(Gadgets, FieldTextCrossesAsEightBitText) {
  auto field = CreateTextField(4, 4, 300, 24, window, 0);
  const struct {
    std::u16string set, read;
  } cases[] = {
      {u"zelda & link #2", u"zelda & link #2"},
      {u"caf\u00e9", u"caf\u00e9"},
      {u"\u20ac5", u"\u00ac5"},  // only the low byte of a code unit crosses
  };
  for (const auto& c : cases) {
    field->SetText(c.set);
    EXPECT_EQ(field->GetText(), c.read);
  }
  // Set through GTK, the character takes only the way back, where it becomes "?" and is not cut to
  // its low byte as in SetText.
  gtk_entry_set_text(GTK_ENTRY(field->Widget()), "\xe2\x82\xac");  // a character no byte holds
  EXPECT_EQ(field->GetText(), u"?");
}

TEST_F(Gadgets, ActivatingAFieldFocusesItWithAllTextSelected) {
  auto field = CreateTextField(4, 4, 300, 24, window, 0);
  field->SetText(u"words");
  field->Activate();
  int start = -1, end = -1;
  EXPECT_TRUE(gtk_editable_get_selection_bounds(GTK_EDITABLE(field->Widget()), &start, &end));
  EXPECT_EQ(start, 0);
  // The end is exclusive: "words" has five characters, 0 to 4.
  EXPECT_EQ(end, 5);
  // This asks for the focus within the window, which GTK keeps even while the window itself is not
  // the active one.
  EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(window->Widget())), field->Widget());
}

// Pages of the "held" scheme load only when the test lets them finish.
std::vector<WebKitURISchemeRequest*>& HeldRequests() {
  // Allocated once and never freed, so no destructor runs for it when the process ends.
  static auto* requests = new std::vector<WebKitURISchemeRequest*>;
  return *requests;
}

// The default web context lasts as long as the process, so the scheme is registered once, however
// many tests ask for it.
void RegisterHeldScheme() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The handler takes a reference and returns without answering, which keeps the page loading
  // until FinishHeld is called.
  webkit_web_context_register_uri_scheme(
      webkit_web_context_get_default(), "held",
      [](WebKitURISchemeRequest* request, gpointer) { HeldRequests().push_back(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))); },
      nullptr, nullptr);
}

void FinishHeld(WebKitURISchemeRequest* request) {
  // Static because the stream does not copy the bytes, and WebKit may read them after this
  // function has returned. The size passed on leaves out the closing zero byte.
  static const char page[] = "<html><body>shop</body></html>";
  GInputStream* stream = g_memory_input_stream_new_from_data(page, sizeof page - 1, nullptr);
  webkit_uri_scheme_request_finish(request, stream, sizeof page - 1, "text/html");
  g_object_unref(stream);
  // Gives back the reference the scheme handler took. The pointer must not be used afterwards, so
  // the caller clears the list.
  g_object_unref(request);
}

TEST_F(Gadgets, WebViewStartsBlankAndReportsLoadingAndHidden) {
  RegisterHeldScheme();
  auto tabs = CreateTabStrip(0, 28, 640, 400, window, 0);
  auto panel = CreatePanel(0, 0, tabs->ClientWidth(), tabs->ClientHeight(), tabs, 0, u"");
  auto view = CreateWebView(0, 0, panel->ClientWidth(), panel->ClientHeight(), panel, 0);
  // The blank page has to finish first; otherwise its loading state could be mistaken for that of
  // the held page.
  ASSERT_TRUE(WaitFor([&] { return view->Address() == "about:blank" && view->State() == 0; }));

  HeldRequests().clear();
  view->Navigate(u"held://shop/search?q=caf\u00e9 & more");
  ASSERT_TRUE(WaitFor([&] { return !HeldRequests().empty(); }));
  // The request has arrived and is unanswered, so the view stays in this state until the test goes
  // on.
  EXPECT_EQ(view->State(), kStateLoading);
  // The address went as UTF-8, which the browser escapes as it sends it.
  EXPECT_NE(std::string(webkit_uri_scheme_request_get_uri(HeldRequests()[0])).find("q=caf%C3%A9"), std::string::npos);

  view->Hide();
  EXPECT_EQ(view->State(), kStateLoading | kStateHidden);
  FinishHeld(HeldRequests()[0]);
  HeldRequests().clear();
  ASSERT_TRUE(WaitFor([&] { return view->State() == kStateHidden; }));  // hidden views load as well

  view->Show();
  EXPECT_EQ(view->State(), 0u);
  // Hiding a container hides the view within it.
  for (TWidgetGadget* container : {static_cast<TWidgetGadget*>(panel.get()), static_cast<TWidgetGadget*>(tabs.get())}) {
    // The view's own Hide is not called here; its state follows the visibility of the containers
    // around it.
    container->Hide();
    EXPECT_EQ(view->State(), kStateHidden);
    EXPECT_FALSE(gtk_widget_is_visible(view->Widget()));
    container->Show();
    EXPECT_EQ(view->State(), 0u);
    EXPECT_TRUE(gtk_widget_is_visible(view->Widget()));
  }
}

// ShowInformation does not hand out its dialog, so it is looked up among the toplevel windows.
// Only a mapped one counts, and the result is null when there is none. The list is freed, but the
// windows in it are not owned here.
GtkWidget* ShownMessageBox() {
  GtkWidget* found = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next)
    if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data))) found = GTK_WIDGET(l->data);
  g_list_free(toplevels);
  return found;
}

// Walks the whole tree, because a dialog's buttons sit several containers below the dialog itself.
int CountButtons(GtkWidget* widget) {
  int count = GTK_IS_BUTTON(widget) ? 1 : 0;
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* l = children; l; l = l->next) count += CountButtons(GTK_WIDGET(l->data));
    g_list_free(children);
  }
  return count;
}

// Filled by the timeout callback while the box is open and read by the test after it has closed.
// If no box turned up before the deadline, seen stays false.
struct SeenBox {
  bool seen = false;
  bool modal = false;
  std::string title, text;
  int buttons = 0;
  bool okButton = false;
  GtkMessageType type = GTK_MESSAGE_OTHER;
  gint64 deadline = 0;
  // An object of its own, so that the test can tell its tick from that of a timer.
  std::shared_ptr<TObject> tickSource = std::make_shared<TObject>();
};

TEST_F(Gadgets, InformationBoxIsModalCaptionedAndGivesTheFocusBack) {
  auto field = CreateTextField(4, 4, 300, 24, window, 0);
  field->Activate();
  ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_mapped(window->Widget()); }));
  TakeEvents();
  SetAppTitle(u"About");

  // ShowInformation returns only once the box is answered, so a timeout set beforehand has to do
  // the looking. The record lives in this frame, which lasts through the whole call.
  SeenBox seen;
  seen.deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  // Looks at the box from inside its own loop, posts a tick meanwhile, then
  // presses OK (or gives up at the deadline).
  g_timeout_add(20, [](gpointer data) -> gboolean {
    auto* s = static_cast<SeenBox*>(data);
    GtkWidget* box = ShownMessageBox();
    // Until the box is mapped the callback runs again every 20 ms.
    if (!box && g_get_monotonic_time() < s->deadline) return G_SOURCE_CONTINUE;
    if (box) {
      s->seen = true;
      s->modal = gtk_window_get_modal(GTK_WINDOW(box));
      s->title = gtk_window_get_title(GTK_WINDOW(box));
      gchar* text = nullptr;
      // GLib hands out a copy of the text, which is freed below.
      g_object_get(box, "text", &text, nullptr);
      s->text = text ? text : "";
      g_free(text);
      s->buttons = CountButtons(box);
      s->okButton = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_OK) != nullptr;
      g_object_get(box, "message-type", &s->type, nullptr);
      TEvent tick;
      tick.id = kTimerTick;
      tick.source = s->tickSource;
      tick.data = 1;
      PostEvent(tick);
      // Comes last, since answering ends the box that the lines above read from.
      gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    }
    return G_SOURCE_REMOVE;
  }, &seen);
  ShowInformation(u"Line one\r\rLine two", false);

  ASSERT_TRUE(seen.seen);
  EXPECT_TRUE(seen.modal);
  EXPECT_EQ(seen.title, "About");
  EXPECT_EQ(seen.text, "Line one\r\rLine two");
  EXPECT_EQ(seen.buttons, 1);
  EXPECT_TRUE(seen.okButton);
  EXPECT_EQ(seen.type, GTK_MESSAGE_INFO);
  // The tick waited in the queue; the focus is back in the field.
  const auto events = TakeEvents();
  EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                          [&](const TEvent& e) { return e.id == kTimerTick && e.source == seen.tickSource; }));
  EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(window->Widget())), field->Widget());
  EXPECT_EQ(ShownMessageBox(), nullptr);
}

TEST(Timer, TicksCountFromOneWithTheTimerAsSourceWhileNothingHoldsIt) {
  TakeEvents();
  // The returned pointer is dropped at the end of this statement, so from then on the timer lives
  // only if the framework keeps it. 20 ticks a second make 1000 / 20 = 50 ms.
  std::weak_ptr<TTimer> weak = CreateTimer(20.0);  // every 50 ms
  std::vector<int32_t> counts;
  ASSERT_TRUE(WaitFor([&] {
    for (const TEvent& e : TakeEvents())
      if (e.id == kTimerTick && e.source == weak.lock()) counts.push_back(e.data);
    return counts.size() >= 3;
  }));
  EXPECT_EQ(counts[0], 1);
  // Sorted, not consecutive: a waiting tick takes the data of the next one, so a slow run may read
  // 1, 2, 4.
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
}

// Reads the size as the start of the toolkit in main left it; this test sets none itself.
TEST(Desktop, MeasuredFromTheScreenAtStart) {
  // tests/support/with-xvfb.sh gives every test a 1280 x 1024 screen.
  EXPECT_EQ(DesktopWidth(), 1280);
  EXPECT_EQ(DesktopHeight(), 1024);
}

}  // namespace
}  // namespace fw
