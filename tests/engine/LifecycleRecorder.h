// A component that writes each lifecycle hook it receives to a shared journal.
#pragma once

#include "engine/Component.h"
#include "engine/SceneObject.h"

#include <functional>
#include <string>
#include <vector>

namespace tarvelle::engine::testing {

using Journal = std::vector<std::string>;

// The journal is held by reference and must outlive the recorder, including an OnDestroy that runs
// while the engine shuts down. Each callback is optional and runs after its hook has been written,
// so entries it causes follow that line.
class LifecycleRecorder : public Component {
public:
    LifecycleRecorder(Journal& journal, std::string label) : _journal(journal), _label(std::move(label)) {}

    std::function<void(LifecycleRecorder&)> onAwake;
    std::function<void(LifecycleRecorder&)> onUpdate;
    std::function<void(LifecycleRecorder&)> onDestroy;
    LifecycleRecorder* partner = nullptr; // a reference an assembly sets
    std::string partnerSeenInAwake;

protected:
    void Awake() override {
        Write("Awake");
        if (partner != nullptr) {
            // Copied during Awake, so it stays empty if the partner is set later; this shows
            // whether references were in place by then.
            partnerSeenInAwake = partner->_label;
        }
        if (onAwake) {
            onAwake(*this);
        }
    }
    void Start() override { Write("Start"); }
    void Update() override {
        Write("Update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void OnEnable() override { Write("OnEnable"); }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override {
        Write("OnDestroy");
        if (onDestroy) {
            onDestroy(*this);
        }
    }

private:
    // An entry reads like "a.Awake" for the label "a".
    void Write(const char* hook) { _journal.push_back(_label + "." + hook); }
    Journal& _journal;
    std::string _label;
};

} // namespace tarvelle::engine::testing
