/*
 * Checks a list of callbacks that are called in the order they were added and removed by id or
 * through a connection object. The harder cases change or destroy the list from inside a callback,
 * so an invoke cannot simply iterate over the live list. A connection ends its subscription when
 * it is destroyed, and it has to notice when the list went first.
 */
#include "engine/EventList.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace tarvelle::engine {
namespace {

TEST(EventListTest, InvokesInOrderOfAddingAndRemovesById) {
    EventList<int> list;
    std::vector<std::string> calls;
    const auto a = list.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    list.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    list.Add([&](int v) { calls.push_back("c" + std::to_string(v)); });
    list.Invoke(1);
    list.Remove(a);
    list.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "b2", "c2"}));
    EXPECT_EQ(list.Count(), 2u);

    EventList<> empty;
    empty.Invoke(); // nothing to call, nothing happens
    EXPECT_TRUE(empty.Empty());
}

TEST(EventListTest, ChangesDuringAnInvokeAreSafe) {
    EventList<> list;
    std::vector<std::string> calls;
    // Declared ahead of the callbacks, which capture them by reference and read them only during
    // the invoke, when the real ids have been assigned.
    EventList<>::Id second = 0;
    EventList<>::Id self = 0;
    list.Add([&] {
        calls.push_back("first");
        list.Add([&] { calls.push_back("added"); });
        list.Remove(second);
    });
    second = list.Add([&] { calls.push_back("second"); });
    self = list.Add([&] {
        calls.push_back("self-removing");
        list.Remove(self);
    });
    list.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self-removing"}))
        << "a callback removed before its turn is skipped; one added during the invoke waits";
    calls.clear();
    // The first callback adds another one again, but that waits for a later invoke, so "added"
    // appears once.
    list.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(EventListTest, ConnectionsEndTheirSubscriptionAndMayOutliveTheList) {
    int calls = 0;
    auto list = std::make_unique<EventList<>>();
    {
        EventConnection connection = list->Connect([&] { ++calls; });
        EXPECT_TRUE(connection.IsConnected());
        list->Invoke();
    }
    // The connection ended with its scope, so the count stays at 1.
    list->Invoke();
    EXPECT_EQ(calls, 1);

    std::optional<EventConnection> survivor(list->Connect([&] { ++calls; }));
    // The subscription moves along. The emptied survivor is destroyed after the list and must have
    // nothing left to end.
    EventConnection moved = std::move(*survivor);
    list->Invoke();
    EXPECT_EQ(calls, 2);
    list.reset();
    EXPECT_FALSE(moved.IsConnected());
    moved.Disconnect(); // the list is gone: nothing to do, nothing crashes
    survivor.reset();
}

TEST(EventListTest, ACallbackMayDestroyTheListThatInvokesIt) {
    auto list = std::make_unique<EventList<>>();
    int after = 0;
    // This destroys the list that stores the running callback, so the invoke must keep the
    // callbacks alive itself.
    list->Add([&] { list.reset(); });
    list->Add([&] { ++after; });
    list->Invoke();
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(after, 1) << "the invoke finishes over the callbacks it started with";
}

} // namespace
} // namespace tarvelle::engine
