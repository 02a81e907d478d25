// Explains a bonus kind on the level that introduces it: production on level 15, shields on 20,
// speed on 25. The panel's own object is what shows and hides.
#pragma once

#include "engine/Component.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarvelle::engine {
class Image;
class Sprite;
class Text;
} // namespace tarvelle::engine

namespace tarvelle {

class ModalQueue;

class BonusNodeTutorialPanel final : public engine::Component {
public:
    static constexpr std::int32_t ProductionLevel = 15;
    static constexpr std::int32_t DefenceLevel = 20;
    static constexpr std::int32_t SpeedLevel = 25;

    // ----- set when the scene is built
    engine::Image* _icon = nullptr;
    engine::Text* _title = nullptr;
    engine::Text* _description = nullptr;
    std::shared_ptr<const engine::Sprite> _iconProduction;
    std::string _titleProduction;
    std::string _descriptionProduction;
    std::shared_ptr<const engine::Sprite> _iconDefence;
    std::string _titleDefence;
    std::string _descriptionDefence;
    std::shared_ptr<const engine::Sprite> _iconSpeed;
    std::string _titleSpeed;
    std::string _descriptionSpeed;
    // Shows the explanation in its turn; none shows it at once.
    ModalQueue* _modals = nullptr;

    // Shows the explanation of the bonus the level introduces; hides the panel on any other level.
    void Display(std::int32_t levelId);

private:
    void Show(const std::shared_ptr<const engine::Sprite>& icon, const std::string& title,
              const std::string& description);
};

} // namespace tarvelle
