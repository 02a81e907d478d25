/*
 * Picks one of three prepared explanations by level number and shows it through the popup queue,
 * or directly when there is no queue.
 */
#include "menus/BonusNodeTutorialPanel.h"

#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "menus/ModalQueue.h"

namespace tarvelle {

void BonusNodeTutorialPanel::Display(std::int32_t levelId) {
    switch (levelId) {
    case ProductionLevel:
        Show(_iconProduction, _titleProduction, _descriptionProduction);
        break;
    case DefenceLevel:
        Show(_iconDefence, _titleDefence, _descriptionDefence);
        break;
    case SpeedLevel:
        Show(_iconSpeed, _titleSpeed, _descriptionSpeed);
        break;
    default:
        // A queued panel is taken down through the queue, the same way it was put up.
        if (_modals != nullptr) {
            _modals->Hide(Object());
        } else {
            Object().SetActive(false);
        }
        break;
    }
}

void BonusNodeTutorialPanel::Show(const std::shared_ptr<const engine::Sprite>& icon, const std::string& title,
                                  const std::string& description) {
    // Filled in before the panel is shown or queued, so the content is ready whenever its turn
    // comes.
    _icon->sprite = icon;
    _title->text = title;
    _description->text = description;
    if (_modals != nullptr) {
        _modals->Show(ModalQueue::Kind::BonusExplanation, Object());
    } else {
        Object().SetActive(true);
    }
}

} // namespace tarvelle
