/*
 * Keeps a list of resumable step functions and calls each one once both its wake-up time and its
 * frame number have come. Start runs the first step at once; the RoutineStep that a step returns
 * goes through Schedule, which either sets the next wake-up or ends the routine. Stopping only
 * marks an entry with id 0, and Run erases marked entries after its loop, so indices hold steady
 * while steps run.
 */
#include "engine/Routines.h"

#include <algorithm>

namespace tarvelle::engine {

bool RoutineScheduler::Schedule(Entry& entry, RoutineStep next, double now, int frame) {
    switch (next.kind) {
    case RoutineStep::Kind::Done:
        return false;
    case RoutineStep::Kind::Seconds:
        // A negative wait counts as zero, but the frame bound still applies: -1 second asked at
        // time 10 in frame 5 wakes at time 10, no earlier than frame 6.
        entry.wakeTime = now + static_cast<double>(std::max(next.seconds, 0.0f));
        entry.notBeforeFrame = frame + 1;
        return true;
    case RoutineStep::Kind::Frame:
        entry.wakeTime = now;
        entry.notBeforeFrame = frame + 1;
        return true;
    }
    return false;
}

RoutineHandle RoutineScheduler::Start(Component& owner, std::function<RoutineStep()> step, double now,
                                      int frame) {
    Entry entry;
    // Incrementing first makes 1 the lowest id handed out, which leaves 0 free to mean "no
    // routine".
    entry.id = ++_nextId;
    entry.owner = &owner;
    const RoutineStep first = step();
    entry.step = std::move(step);
    const RoutineHandle handle{entry.id};
    // The first step may have stopped its owner's routines; a stopped owner is not asked again.
    if (Schedule(entry, first, now, frame)) {
        _entries.push_back(std::move(entry));
    }
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    // Stopped entries carry id 0 too, so an unset handle must not reach the comparison below.
    if (handle.id == 0) {
        return;
    }
    for (auto& entry : _entries) {
        if (entry.id == handle.id) {
            entry.id = 0;
            entry.owner = nullptr;
        }
    }
}

void RoutineScheduler::StopAllOf(const Component& owner) {
    for (auto& entry : _entries) {
        if (entry.owner == &owner) {
            entry.id = 0;
            entry.owner = nullptr;
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return handle.id != 0 &&
           std::any_of(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.id == handle.id; });
}

void RoutineScheduler::Run(double now, int frame) {
    // Fixed before the loop, so routines started by a step wait for the next Run.
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (_entries[i].id == 0 || frame < _entries[i].notBeforeFrame || now < _entries[i].wakeTime) {
            continue;
        }
        const std::uint64_t id = _entries[i].id;
        // Steps may start routines (the vector grows) or stop this one while they run.
        std::function<RoutineStep()> step = std::move(_entries[i].step);
        const RoutineStep next = step();
        // Taken only after the call, since a growing vector would leave an earlier reference
        // dangling.
        Entry& entry = _entries[i];
        if (entry.id != id) {
            continue;
        }
        entry.step = std::move(step);
        if (!Schedule(entry, next, now, frame)) {
            entry.id = 0;
            entry.owner = nullptr;
        }
    }
    std::erase_if(_entries, [](const Entry& e) { return e.id == 0; });
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.id != 0; }));
}

} // namespace tarvelle::engine
