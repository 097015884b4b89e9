// TitleScreen: the held main-scene load and the ready signal.
#include "flow/title_screen.h"

#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "services/vela_wrapper.h"

void TitleScreen::Start() {
    // The title's first frame is the first the app shows: its art is rasterised on every core
    // there is before it is drawn.
    engine::RenderSystem::PrepareFrameArtNow();
    StartCoroutine(Launch());
}

engine::Coroutine TitleScreen::Launch() {
    mainMenu = engine::SceneManager::LoadSceneAsync(0, engine::LoadSceneMode::Single);
    if (!mainMenu || mainMenu->failed) {
        engine::Log::Error("The title screen found no main scene (build index 0)");
        co_return;
    }
    mainMenu->allowSceneActivation = false;
    // The callback may run after this screen is gone, so it holds an ObjectPtr and checks it
    // instead of capturing this.
    engine::ObjectPtr<TitleScreen> self = this;
    Corvane::VelaWrapper::Setup().Done([self] {
        if (TitleScreen* title = self.get(); title && title->mainMenu) title->mainMenu->allowSceneActivation = true;
    });
    co_await engine::Seconds(2.5);
    Corvane::VelaWrapper::AppIsReady();
}

void TitleScreen::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("stringObject", stringObject);
    v.Field("stringCol", stringCol);
    v.Field("logoAnim", logoAnim);
    v.Field("initialYValue", initialYValue);
    v.Field("initialPosition", initialPosition);
    v.Field("stringPicked", stringPicked);
    // Written on a dump only, since a running load cannot be restored from content; null means no
    // load was started.
    if (v.mode() == engine::FieldVisitor::Mode::Dump) {
        // The held load, as far as a dump can show it.
        engine::Json state = nullptr;
        if (mainMenu)
            state = {{"isDone", mainMenu->isDone}, {"progress", mainMenu->progress},
                     {"allowSceneActivation", mainMenu->allowSceneActivation}};
        v.json()["mainMenu"] = state;
    }
}

ENGINE_REGISTER_COMPONENT(TitleScreen);
