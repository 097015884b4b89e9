// DailyCalendarScreen: the calendar over the menu. It shows one month (the current one when it
// opens; earlier ones by the arrows or a sideways swipe) with each day's state — won with its
// stars, won later, tried, missed, today, future — the streak, and opens a day's board when its
// cell is tapped. Lives on the screen's own object, so it takes the back key while shown.
#pragma once

#include <string>
#include <vector>

#include "cosmetics/i_back_button_handler.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object_ptr.h"
#include "engine/ui/text.h"
#include "flow/calendar_date.h"

namespace engine {
class MessageTable;
}

class DailyCalendarScreen : public engine::Behaviour, public IBackButtonHandler {
    ENGINE_COMPONENT(DailyCalendarScreen)
public:
    engine::ObjectPtr<engine::GameObject> mainMenu;
    engine::ObjectPtr<engine::Text> monthTitle;
    engine::ObjectPtr<engine::Text> streakText;
    engine::ObjectPtr<engine::GameObject> prevMonthButton;
    engine::ObjectPtr<engine::GameObject> nextMonthButton;
    // 42 cells, six weeks of seven days from Monday; each has an Image, a Button, a "Label"
    // text, a "Stars" row of three and a "Today" ring.
    std::vector<engine::ObjectPtr<engine::GameObject>> cells;
    engine::Color wonColor = engine::Color::white();
    engine::Color lateColor = engine::Color::white();
    engine::Color triedColor = engine::Color::white();
    engine::Color missedColor = engine::Color::white();
    engine::Color todayColor = engine::Color::white();
    engine::Color futureColor = engine::Color::white();
    float swipePixels = 120;  // a sideways drag this long on the screen turns the month

    std::string shownMonth;               // "YYYY-MM"
    std::vector<std::string> dayStates;   // per day of the shown month: won3, late2, tried, missed, today, future

    void Open();
    void Close();
    void PrevMonth();
    void NextMonth();
    // The cell at this index (0-41) was tapped: its day's board opens when the day is playable.
    void DayTapped(const std::string& index);
    void PlayToday();
    void Refresh();
    bool HandleBackButton() override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) override;
    static void RegisterMessages(engine::MessageTable& table);

private:
    void ShowMonth(const CalendarDate& first);
    CalendarDate shown_;
    bool pressed_ = false;
    engine::Vec2 pressAt_{};
};
