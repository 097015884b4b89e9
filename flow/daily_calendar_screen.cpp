// DailyCalendarScreen: one month of day cells, paging, and opening a day's board.
#include "flow/daily_calendar_screen.h"

#include <cmath>

#include "cosmetics/back_button_service.h"
#include "engine/core/message_table.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "flow/daily_calendar.h"
#include "flow/daily_puzzle.h"

namespace {

// Gives null for a null object as well as for a missing child, so lookups can be chained without a
// test between them.
engine::GameObject* Child(engine::GameObject* go, const char* name) {
    engine::Transform* t = go ? go->transform()->Find(name) : nullptr;
    return t ? t->gameObject() : nullptr;
}

}  // namespace

void DailyCalendarScreen::OnEnable() { BackButtonService::Register(this); }
// Forgetting the press keeps a drag begun before the screen was hidden from turning a month when
// it is shown again.
void DailyCalendarScreen::OnDisable() {
    BackButtonService::Unregister(this);
    pressed_ = false;
}

// Always starts at the month of today, whichever month was shown last.
void DailyCalendarScreen::Open() {
    gameObject()->SetActive(true);
    if (engine::GameObject* menu = mainMenu.get()) menu->SetActive(false);
    const CalendarDate today = DailyPuzzle::Today();
    ShowMonth({today.year, today.month, 1});
}

void DailyCalendarScreen::Close() {
    gameObject()->SetActive(false);
    if (engine::GameObject* menu = mainMenu.get()) menu->SetActive(true);
}

// The back key does the same as closing the screen, so the menu comes back.
bool DailyCalendarScreen::HandleBackButton() {
    Close();
    return true;
}

// The limit is checked here as well as in the arrow's visibility, because a swipe calls this even
// when the arrow is hidden. Month keys are compared, so the day within the month plays no part.
void DailyCalendarScreen::PrevMonth() {
    const CalendarDate today = DailyPuzzle::Today();
    const CalendarDate earliest = today.AddMonths(-DailyCalendar::kMonthsBack);
    const CalendarDate target = shown_.AddMonths(-1);
    if (target.MonthKey() >= earliest.MonthKey()) ShowMonth(target);
}

// Stops at the month of today, the mirror of the limit in PrevMonth.
void DailyCalendarScreen::NextMonth() {
    const CalendarDate today = DailyPuzzle::Today();
    const CalendarDate target = shown_.AddMonths(1);
    if (target.MonthKey() <= today.MonthKey()) ShowMonth(target);
}

void DailyCalendarScreen::DayTapped(const std::string& index) {
    int i = -1;
    // The index arrives as text; one that is no number, or too large for an int, is ignored.
    try {
        i = std::stoi(index);
    } catch (const std::exception&) {
        return;
    }
    // The empty cells before the first of the month. If the month starts on a Wednesday the offset
    // is 2, so cell 2 is day 1, and cells 0 and 1 give days below 1 and are refused. ShowMonth
    // places the days by the same formula, so the two must change together.
    const int offset = shown_.Weekday() - 1;
    const int day = i - offset + 1;
    if (day < 1 || day > CalendarDate::DaysInMonth(shown_.year, shown_.month)) return;
    const CalendarDate date{shown_.year, shown_.month, day};
    // OpenDaily makes this test too, but logs a warning; testing here lets a tap on a day not on
    // offer pass silently.
    if (!DailyCalendar::Playable(date, DailyPuzzle::Today())) return;
    // Only this screen is hidden, and only once the board was handed over. Close would bring the
    // menu back as well.
    if (DailyPuzzle::OpenDaily(date)) gameObject()->SetActive(false);
}

void DailyCalendarScreen::PlayToday() {
    if (DailyPuzzle::OpenDaily(DailyPuzzle::Today())) gameObject()->SetActive(false);
}

// Reads the records again for the month on show, without jumping to the current month as Open
// does.
void DailyCalendarScreen::Refresh() { ShowMonth(shown_); }

void DailyCalendarScreen::ShowMonth(const CalendarDate& first) {
    // Kept on the first of the month, because the weekday of shown_ decides where the days start
    // in the grid.
    shown_ = {first.year, first.month, 1};
    const CalendarDate today = DailyPuzzle::Today();
    // The first seven characters of the written date are its year and month, as in 2027-01.
    shownMonth = shown_.ToString().substr(0, 7);
    if (engine::Text* t = monthTitle.get()) t->text = std::string(CalendarDate::MonthName(shown_.month)) + " " + std::to_string(shown_.year);
    if (engine::Text* t = streakText.get()) {
        t->text = "Streak " + std::to_string(DailyCalendar::CurrentStreak(today)) + "   Best " +
                  std::to_string(DailyCalendar::BestStreak());
    }
    const CalendarDate earliest = today.AddMonths(-DailyCalendar::kMonthsBack);
    // Each arrow is hidden at its own end of the range, the earliest month and the month of today.
    if (engine::GameObject* prev = prevMonthButton.get()) prev->SetActive(shown_.MonthKey() > earliest.MonthKey());
    if (engine::GameObject* next = nextMonthButton.get()) next->SetActive(shown_.MonthKey() < today.MonthKey());

    const int offset = shown_.Weekday() - 1;
    const int days = CalendarDate::DaysInMonth(shown_.year, shown_.month);
    // One entry is added per day that has a cell. A null cell adds none, so entry day - 1 belongs
    // to that day only while all the day cells are set.
    dayStates.clear();
    for (size_t i = 0; i < cells.size(); ++i) {
        engine::GameObject* cell = cells[i].get();
        if (!cell) continue;
        const int day = static_cast<int>(i) - offset + 1;
        // Cells before the first day and after the last are hidden. The longest case, 31 days from
        // a Sunday, ends at cell 36, within the 42.
        if (day < 1 || day > days) {
            cell->SetActive(false);
            continue;
        }
        cell->SetActive(true);
        const CalendarDate date{shown_.year, shown_.month, day};
        const DailyCalendar::Day info = DailyCalendar::DayOf(date, today);
        engine::Color color = missedColor;
        std::string state;
        switch (info.state) {
            case DailyCalendar::DayState::WonOnDay: color = wonColor; state = "won" + std::to_string(info.stars); break;
            case DailyCalendar::DayState::WonLate: color = lateColor; state = "late" + std::to_string(info.stars); break;
            case DailyCalendar::DayState::Tried: color = triedColor; state = "tried"; break;
            case DailyCalendar::DayState::Missed: color = missedColor; state = "missed"; break;
            case DailyCalendar::DayState::Today: color = todayColor; state = "today"; break;
            case DailyCalendar::DayState::Future: color = futureColor; state = "future"; break;
        }
        dayStates.push_back(state);
        if (engine::Image* back = cell->GetComponent<engine::Image>()) back->color = color;
        // Asks Playable and not the state: after the clock was set back, a day ahead of today can
        // show as won and still must not open.
        if (engine::Button* button = cell->GetComponent<engine::Button>())
            button->interactable = DailyCalendar::Playable(date, today);
        if (engine::GameObject* label = Child(cell, "Label")) {
            if (engine::Text* t = label->GetComponent<engine::Text>()) {
                t->text = std::to_string(day);
                t->color.a = info.state == DailyCalendar::DayState::Future ? 0.4f : 1.0f;  // not playable yet
            }
        }
        // The ring goes by the date, since once today is won its state is no longer Today.
        if (engine::GameObject* ring = Child(cell, "Today")) ring->SetActive(date == today);
        if (engine::GameObject* stars = Child(cell, "Stars")) {
            stars->SetActive(info.stars > 0);
            for (int s = 0; s < 3; ++s) {
                // Stars light from Star0 up: a day with 2 stars shows Star0 and Star1 and hides
                // Star2.
                if (engine::GameObject* star = Child(stars, ("Star" + std::to_string(s)).c_str()))
                    star->SetActive(s < info.stars);
            }
        }
    }
}

void DailyCalendarScreen::Update() {
    // A sideways swipe anywhere on the screen pages the months (left: later, right: earlier).
    if (engine::Input::GetMouseButtonDown(0)) {
        pressed_ = true;
        const engine::Vec3 p = engine::Input::mousePosition();
        pressAt_ = {p.x, p.y};
    }
    // A release counts only after a press seen by this screen, so pressAt_ holds the start of the
    // same drag.
    if (pressed_ && engine::Input::GetMouseButtonUp(0)) {
        pressed_ = false;
        const engine::Vec3 p = engine::Input::mousePosition();
        const float dx = p.x - pressAt_.x, dy = p.y - pressAt_.y;
        // The drag must be long enough and more than twice as wide as it is high. With the default
        // of 120, a drag of -150 by 60 turns to the next month, while -150 by 80 does nothing
        // because 150 is not above 160.
        if (std::fabs(dx) >= swipePixels && std::fabs(dx) > 2 * std::fabs(dy)) {
            if (dx < 0) NextMonth();
            else PrevMonth();
        }
    }
}

// The names given here are separate from the members, so renaming a member does not rename its
// field. The last two fields are results that ShowMonth overwrites.
void DailyCalendarScreen::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("mainMenu", mainMenu);
    v.Field("monthTitle", monthTitle);
    v.Field("streakText", streakText);
    v.Field("prevMonthButton", prevMonthButton);
    v.Field("nextMonthButton", nextMonthButton);
    v.Field("cells", cells);
    v.Field("wonColor", wonColor);
    v.Field("lateColor", lateColor);
    v.Field("triedColor", triedColor);
    v.Field("missedColor", missedColor);
    v.Field("todayColor", todayColor);
    v.Field("futureColor", futureColor);
    v.Field("swipePixels", swipePixels);
    v.Field("shownMonth", shownMonth);
    v.Field("dayStates", dayStates);
}

// Lists the methods that can be called by name. DayTapped takes its cell index as a string;
// Refresh is not listed and is reached from code only.
void DailyCalendarScreen::RegisterMessages(engine::MessageTable& table) {
    table.Add("Open", &DailyCalendarScreen::Open, engine::MessageVisibility::Public);
    table.Add("Close", &DailyCalendarScreen::Close, engine::MessageVisibility::Public);
    table.Add("PrevMonth", &DailyCalendarScreen::PrevMonth, engine::MessageVisibility::Public);
    table.Add("NextMonth", &DailyCalendarScreen::NextMonth, engine::MessageVisibility::Public);
    table.Add("DayTapped", &DailyCalendarScreen::DayTapped, engine::MessageVisibility::Public);
    table.Add("PlayToday", &DailyCalendarScreen::PlayToday, engine::MessageVisibility::Public);
}

ENGINE_REGISTER_COMPONENT(DailyCalendarScreen);
