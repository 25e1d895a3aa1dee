/*
 * Sends hand-made events to HandleEvent and checks, line by line, what it does to the gadgets and
 * the services. The fakes of both write into one shared Journal, so an expectation covers the
 * order of calls across objects as well as the calls themselves. The fixture fills a TSearchWindow
 * with fakes; a test sets their public fields, sends an event through Handle and compares the
 * lines that come back. No event queue takes part.
 */
#include "app/event_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using fw::Text;

// Gadgets that write down what the loop does with them.
struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& line) { lines.push_back(line); }
};

std::string Narrow(const Text& text) { return fw::ToBytes(text); }

class FakeGadget : public fw::TGadget {
 public:
  FakeGadget(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
  void Show() override { journal_.Add(name_ + " show"); }
  void Hide() override { journal_.Add(name_ + " hide"); }
  void Activate() override { journal_.Add(name_ + " activate"); }
  uint32_t State() const override { return state; }
  // Reading the text leaves a line, unlike reading the state or the selection, so that a test can
  // count how often the loop asks for it.
  Text GetText() const override {
    journal_.Add(name_ + " text");
    return text;
  }
  int32_t SelectedItem() const override { return selected; }
  void Navigate(const Text& address) override { journal_.Add(name_ + " go " + Narrow(address)); }
  void SetStatusText(const Text& status) override { journal_.Add(name_ + " status " + Narrow(status)); }

  uint32_t state = 0;
  Text text;
  int32_t selected = 0;

 private:
  std::string name_;
  // A reference, so that the const GetText can still add lines; the journal has to outlive the
  // gadget.
  Journal& journal_;
};

class FakeServices : public TLoopServices {
 public:
  explicit FakeServices(Journal& journal) : journal_(journal) {}
  void SetAppTitle(const Text& title) override { journal_.Add("title " + Narrow(title)); }
  void ShowInformation(const Text& text) override { journal_.Add("info " + Narrow(text)); }
  // Tells the expected window from any other by identity, so a test sees which window was handed
  // over and not just that the loop left.
  void Exit(const fw::GadgetRef& window) override {
    journal_.Add(window == exitWindow ? "exit main" : "exit other");
  }
  fw::GadgetRef exitWindow;

 private:
  Journal& journal_;
};

class EventLoop : public ::testing::Test {
 protected:
  EventLoop() : services(journal) {
    window.mainWindow = Make("window");
    window.searchField = Make("field");
    window.searchButton = Make("button");
    window.shopTabs = Make("tabs");
    for (size_t i = 0; i < kShopCount; ++i) {
      window.shopViews[i] = Make("view" + std::to_string(i));
      // Short prefixes keep the expected addresses readable: view 2 with the words "a b" goes to
      // "u2=a b".
      window.shopUrls[i] = fw::FromBytes("u" + std::to_string(i) + "=");
    }
    services.exitWindow = window.mainWindow;
  }
  std::shared_ptr<FakeGadget> Make(const std::string& name) {
    return std::make_shared<FakeGadget>(name, journal);
  }
  // The cast is unchecked. It holds for the gadgets that the constructor put into the window,
  // since they come from Make.
  FakeGadget& Fake(const fw::GadgetRef& gadget) { return static_cast<FakeGadget&>(*gadget); }

  // Returns the lines of this one event: the journal is cleared first, so nothing from the setup
  // or an earlier event shows up in the result.
  std::vector<std::string> Handle(int32_t id, fw::ObjectRef source, int32_t data = 0) {
    journal.lines.clear();
    fw::TEvent event;
    event.id = id;
    event.source = std::move(source);
    event.data = data;
    HandleEvent(event, window, services);
    return journal.lines;
  }

  // Declared before the services, which bind a reference to it while they are constructed, and
  // destroyed after both the services and the window's gadgets.
  Journal journal;
  FakeServices services;
  TSearchWindow window;
};

// Two lines for each view: the field is read anew, then the words follow the prefix as typed, with
// the space, "&" and "#" unescaped.
const std::vector<std::string> kSearchOfWords = {
    "field text", "view0 go u0=a b&c#d", "field text", "view1 go u1=a b&c#d",
    "field text", "view2 go u2=a b&c#d", "field text", "view3 go u3=a b&c#d",
    "field text", "view4 go u4=a b&c#d", "field text", "view5 go u5=a b&c#d"};

TEST_F(EventLoop, ButtonActionSearchesAllSixReadingTheFieldEachTime) {
  Fake(window.searchField).text = u"a b&c#d";
  EXPECT_EQ(Handle(fw::kGadgetAction, window.searchButton), kSearchOfWords);
}

// The framework's text field posts the same action with data 0 at a change of its text, so typing
// must not start a search.
TEST_F(EventLoop, FieldActionSearchesOnlyWithTheEnterKeyCode) {
  Fake(window.searchField).text = u"a b&c#d";
  EXPECT_EQ(Handle(fw::kGadgetAction, window.searchField, 0), std::vector<std::string>{});
  EXPECT_EQ(Handle(fw::kGadgetAction, window.searchField, 12), std::vector<std::string>{});
  EXPECT_EQ(Handle(fw::kGadgetAction, window.searchField, kEnterKey), kSearchOfWords);
}

TEST_F(EventLoop, EmptyFieldSendsEveryViewToItsPrefix) {
  const auto lines = Handle(fw::kGadgetAction, window.searchButton);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[1], "view0 go u0=");
  EXPECT_EQ(lines[11], "view5 go u5=");
}

// The selected view is hidden along with the others and shown again afterwards; it gets the focus
// last, once it is visible.
TEST_F(EventLoop, TabActionHidesAllThenShowsAndFocusesTheSelected) {
  Fake(window.shopTabs).selected = 4;
  EXPECT_EQ(Handle(fw::kGadgetAction, window.shopTabs),
            (std::vector<std::string>{"view0 hide", "view1 hide", "view2 hide", "view3 hide",
                                      "view4 hide", "view5 hide", "view4 show", "view4 activate"}));
}

TEST_F(EventLoop, NoSelectedTabHidesAllAndShowsNone) {
  // -1 means that no tab is selected; 6 is one past the last view. Neither may be used as an index
  // into the views.
  for (int32_t selected : {-1, 6}) {
    Fake(window.shopTabs).selected = selected;
    EXPECT_EQ(Handle(fw::kGadgetAction, window.shopTabs),
              (std::vector<std::string>{"view0 hide", "view1 hide", "view2 hide", "view3 hide",
                                        "view4 hide", "view5 hide"}))
        << selected;
  }
}

TEST_F(EventLoop, TickSetsTheStatusFromTheSelectedViewEveryTime) {
  struct Case {
    int32_t selected;
    uint32_t state;
    std::vector<std::string> expected;
  };
  // What counts is whether the state is zero: a view that is hidden but not loading still gives
  // "Loading...".
  const Case cases[] = {
      {0, 0, {"window status Done"}},
      {0, 0, {"window status Done"}},  // unchanged, set again
      {2, fw::kStateLoading, {"window status Loading..."}},
      {2, fw::kStateHidden, {"window status Loading..."}},
      {2, fw::kStateLoading | fw::kStateHidden, {"window status Loading..."}},
      {-1, fw::kStateLoading, {}},  // no selected tab: the status stays as it is
  };
  for (const Case& c : cases) {
    Fake(window.shopTabs).selected = c.selected;
    // Clears what the case before left, so that only the selected view can have a state other than
    // zero.
    for (auto& view : window.shopViews) Fake(view).state = 0;
    if (c.selected >= 0) Fake(window.shopViews[c.selected]).state = c.state;
    EXPECT_EQ(Handle(fw::kTimerTick, nullptr, 7), c.expected) << c.selected << " " << c.state;
  }
}

// The title has to be set before the box is shown, because the box takes its caption from it. The
// second round shows that nothing is remembered from the first.
TEST_F(EventLoop, AboutSetsTitleThenShowsTheTextEachTime) {
  for (int round = 0; round < 2; ++round) {
    const auto lines = Handle(fw::kMenuAction, nullptr, MENU_ABOUT);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "title About");
    EXPECT_TRUE(lines[1].starts_with("info Scoutmere Price Grabber!\r\r")) << lines[1];
  }
}

TEST_F(EventLoop, CloseAndExitItemBothExitWithTheMainWindow) {
  EXPECT_EQ(Handle(fw::kWindowClose, window.mainWindow), std::vector<std::string>{"exit main"});
  // Without a source the result is the same: the window to leave with comes from the
  // TSearchWindow, not from the event.
  EXPECT_EQ(Handle(fw::kWindowClose, nullptr), std::vector<std::string>{"exit main"});
  EXPECT_EQ(Handle(fw::kMenuAction, nullptr, MENU_EXIT), std::vector<std::string>{"exit main"});
}

TEST_F(EventLoop, OtherEventsMenuTagsAndSourcesChangeNothing) {
  // Known ids with the wrong source or tag stand beside unknown ids. kEnterKey from a view or from
  // no source shows that the key code counts for nothing unless the field sent it.
  const struct {
    int32_t id;
    fw::ObjectRef source;
    int32_t data;
  } cases[] = {
      {fw::kMenuAction, nullptr, MENU_FILE}, {fw::kMenuAction, nullptr, MENU_HELP},
      {fw::kMenuAction, nullptr, 4},         {fw::kWindowMove, window.mainWindow, 0},
      {fw::kWindowSize, window.mainWindow, 0}, {0x2002, window.shopViews[0], 0},
      {fw::kGadgetAction, window.shopViews[0], kEnterKey}, {fw::kGadgetAction, window.mainWindow, 0},
      {fw::kGadgetAction, nullptr, kEnterKey}, {0, nullptr, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Handle(c.id, c.source, c.data), std::vector<std::string>{}) << c.id << " " << c.data;
}

}  // namespace
}  // namespace app
