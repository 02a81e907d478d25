// Answers of a stand-in service, held back to a later frame: no caller ever sees its callback run
// inside the call that asked, and every answer arrives on the main thread through the frame loop.
#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace tarvelle {

class LaterAnswers {
public:
    void Post(int frame, std::function<void()> deliver) { _waiting.push_back({frame, std::move(deliver)}); }

    // Runs the answers posted before this frame, in the order they were posted. Answers posted
    // while these run wait for the next frame.
    void DeliverDue(int frame) {
        if (_waiting.empty()) {
            return;
        }
        // Posts come in frame order, so the answers due now are the front of the queue.
        const auto due = std::find_if(_waiting.begin(), _waiting.end(),
                                      [frame](const Waiting& w) { return w.postedInFrame >= frame; });
        _delivering.clear();
        std::move(_waiting.begin(), due, std::back_inserter(_delivering));
        _waiting.erase(_waiting.begin(), due);
        for (Waiting& answer : _delivering) {
            answer.deliver();
        }
        _delivering.clear();
    }

private:
    struct Waiting {
        int postedInFrame = 0;
        std::function<void()> deliver;
    };
    std::vector<Waiting> _waiting;
    std::vector<Waiting> _delivering;
};

} // namespace tarvelle
