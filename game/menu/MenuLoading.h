#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace ui {
class Image;
class Text;
}  // namespace ui

namespace game {

class lvlSelection;

/// The menu scene's start: writes the first-run defaults, and on the first visit of a run
/// fills a bar in half a second before it opens the garage (on later visits at once). Its
/// statics name the scenes and carry the loading scene's next destination across loads.
class MenuLoading : public engine::Component {
public:
    static constexpr double kFirstVisitSeconds = 0.5;
    /// The first bar value above this opens the garage.
    static constexpr int kOpenAbove = 94;

    static inline std::string MenuScene = "menu";
    static inline std::string IngameScene = "Ingame_samba-1";
    static inline std::string LoadingScene = "loading";
    /// The scene the loading scene loads next; written by whoever leaves for it.
    static inline std::string LoadNextScene;
    /// The menu has been visited in this run.
    static inline bool Ronce = false;

    engine::Ref<lvlSelection> MObj;
    engine::Ref<ui::Image> Loadbar;
    engine::Ref<ui::Text> loadingtxt;

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;

    /// The first-visit bar's progress, 0 to 100.
    void changeMotionBlur(int newValue);

private:
    bool runOnce = true;
};

}  // namespace game
