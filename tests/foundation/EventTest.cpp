/*
 * Checks an event whose handlers stay subscribed for as long as the token returned by subscribe
 * lives. The cases cover calling order, moved and destroyed tokens, and handlers that change the
 * list while a raise is running.
 */
#include "foundation/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gr {
namespace {

TEST(EventTest, HandlersRunInOrderAndTwiceWhenSubscribedTwice) {
    Event<int, const std::string&> event;
    event.invoke(1, "nobody listens");  // no handler: nothing happens
    std::vector<std::string> calls;
    auto log = [&](int n, const std::string& s) { calls.push_back(std::to_string(n) + s); };
    Subscription a = event.subscribe([&](int n, const std::string& s) { calls.push_back("first" + std::to_string(n) + s); });
    Subscription b = event.subscribe(log);
    Subscription c = event.subscribe(log);
    event.invoke(7, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"first7x", "7x", "7x"}));
    EXPECT_EQ(event.handlerCount(), 3u);
}

TEST(EventTest, TokensUnsubscribeWhenDestroyed) {
    Event<> event;
    int calls = 0;
    {
        Subscription s = event.subscribe([&] { ++calls; });
        event.invoke();
        // The move hands over the one registration, so the handler still runs once per raise, and
        // it is removed when `moved` dies at the end of the block.
        Subscription moved = std::move(s);
        EXPECT_FALSE(s.active());
        EXPECT_TRUE(moved.active());
        event.invoke();
    }
    event.invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(event.empty());

    Subscriptions bag;
    bag += event.subscribe([&] { ++calls; });
    bag += event.subscribe([&] { ++calls; });
    event.invoke();
    bag.clear();
    event.invoke();
    // The two calls from before plus one from each handler in the bag; the raise after clear adds
    // none.
    EXPECT_EQ(calls, 4);
}

TEST(EventTest, SubscribingInsideAHandlerWaitsForTheNextRaise) {
    Event<> event;
    std::vector<Subscription> late;
    int lateCalls = 0;
    // The vector keeps each new token alive; a dropped token would unsubscribe its handler at
    // once.
    Subscription s = event.subscribe([&] { late.push_back(event.subscribe([&] { ++lateCalls; })); });
    event.invoke();
    EXPECT_EQ(lateCalls, 0);
    event.invoke();  // one late handler from the first raise runs; a second is added
    EXPECT_EQ(lateCalls, 1);
}

TEST(EventTest, UnsubscribingInsideAHandlerIsSafe) {
    Event<> event;
    std::vector<std::string> calls;
    // Declared ahead of its subscription because the first handler captures it by reference and
    // resets it.
    Subscription second;
    Subscription first = event.subscribe([&] {
        calls.push_back("first");
        second.reset();  // remove the next handler mid-raise
        first.reset();   // and itself
    });
    second = event.subscribe([&] { calls.push_back("second"); });
    Subscription third = event.subscribe([&] { calls.push_back("third"); });
    event.invoke();
    event.invoke();
    // `second` is removed before its turn in the first raise and must be skipped, while `third`
    // still runs. The second raise reaches `third` alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "third"}));
    EXPECT_EQ(event.handlerCount(), 1u);
}

TEST(EventTest, TokenOutlivingItsEventAndCopiesStartEmpty) {
    Subscription token;
    {
        Event<> event;
        token = event.subscribe([] {});
        // A copied event takes over no handlers, since the token belongs to the original.
        Event<> copy = event;
        EXPECT_TRUE(copy.empty());
    }
    EXPECT_FALSE(token.active());
    token.reset();  // harmless
}

}  // namespace
}  // namespace gr
