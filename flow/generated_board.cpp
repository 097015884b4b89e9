// GeneratedBoard: the generated board's title, clock, win record, panel and ways on.
#include "flow/generated_board.h"

#include <algorithm>

#include "cosmetics/star_fx_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/message_table.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/clipboard.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "flow/calendar_date.h"
#include "flow/daily_calendar.h"
#include "flow/daily_calendar_screen.h"
#include "flow/daily_puzzle.h"
#include "flow/daily_share.h"
#include "flow/game_manager.h"
#include "flow/practice_record.h"
#include "flow/practice_screen.h"
#include "flow/toast.h"

namespace {

// Zero and negative counts both read "no hints"; 1 gives "1 hint" and 3 gives "3 hints".
std::string HintsLabel(int hints) {
    if (hints <= 0) return "no hints";
    return std::to_string(hints) + (hints == 1 ? " hint" : " hints");
}

// Back to the menu with one of its screens open over it.
template <class Screen>
void MenuWith() {
    // LoadMainMenu may return before the level has unloaded, so the screen is opened without
    // waiting for the menu to appear. The search passes true to find screens that are still
    // inactive.
    if (GameManager* root = GameManager::Instance()) root->LoadMainMenu();
    if (Screen* screen = engine::FindObjectOfType<Screen>(true)) screen->Open();
}

}  // namespace

// A daily board is named from its stored date, day first without padding: "2027-01-02" starts with
// "2" and ends with "2027". A date that does not parse falls back to plain "Daily".
std::string GeneratedBoard::Title() const {
    if (!daily()) return "Practice " + std::to_string(difficulty);
    auto d = CalendarDate::Parse(date);
    if (!d) return "Daily";
    return std::to_string(d->day) + " " + std::string(CalendarDate::MonthShortName(d->month)) + " " + std::to_string(d->year);
}

// Uses the stored date text unparsed, so a daily board gives "daily-2027-01-02" and practice at
// difficulty 3 gives "practice-3".
std::string GeneratedBoard::MissionName() const {
    return daily() ? "daily-" + date : "practice-" + std::to_string(difficulty);
}

void GeneratedBoard::Awake() {
    if (engine::GameObject* panel = wonPanel.get()) panel->SetActive(false);
}

void GeneratedBoard::Start() {
    startTime_ = engine::Time::time;
    // Kept for Won, which may run after midnight and needs the day play began.
    openedOn_ = DailyPuzzle::Today();
    if (daily()) {
        if (auto d = CalendarDate::Parse(date)) DailyCalendar::MarkTried(*d, openedOn_);
    }
}

void GeneratedBoard::Won(bool hinted) {
    // A second report must change nothing: it would count another practice win and shrink the
    // button label again, say from 40 to 28 and then further.
    if (won) return;
    won = true;
    timeTaken = engine::Time::time - startTime_;
    // The caller passes only whether help was used, not how often, so this is 0 or 1.
    hintsUsed = hinted ? 1 : 0;
    const CalendarDate today = DailyPuzzle::Today();
    if (daily()) {
        auto d = CalendarDate::Parse(date);
        // An unreadable date records nothing and leaves the share text unset, yet the panel below
        // still opens.
        if (d) {
            // Today's board opened before midnight and won after it still counts as won on its
            // day: the win is dated by the day the board was opened.
            const CalendarDate playedOn = std::min(openedOn_, today);
            // For the board of 2 January opened that day and won on the 3rd, playedOn is the 2nd,
            // so the win is recorded as on its day.
            const DailyCalendar::Win win = DailyCalendar::RecordWin(*d, playedOn, hinted);
            // Read after RecordWin, so the state and stars include this win.
            const DailyCalendar::Day day = DailyCalendar::DayOf(*d, today);
            // A repeat win counts as on its day only if the day was already won on its day and
            // this replay was also played then. Replaying it a week later shows "played later".
            onItsDay = win == DailyCalendar::Win::OnDay ||
                       (win == DailyCalendar::Win::Again && day.state == DailyCalendar::DayState::WonOnDay && *d == playedOn);
            streak = DailyCalendar::CurrentStreak(today);
            // Built last in this branch because it needs the onItsDay and streak values just set.
            shareText = DailyShare::Text(*d, ropes, timeTaken, hintsUsed, onItsDay, streak);
            stars = day.stars;
        }
    } else {
        PracticeRecord::AddWin(difficulty);
        // Practice has no calendar entry to read stars from: three without a hint, two with one.
        stars = hinted ? 2 : 3;
    }
    // The board's star reveal shows the stars the calendar keeps for it.
    for (starFxController* reveal : engine::FindObjectsOfType<starFxController>(true))
        if (reveal->gameObject()->scene() == gameObject()->scene()) reveal->ea = stars;
    if (engine::Text* t = timeText.get()) t->text = DailyShare::Duration(timeTaken);
    if (engine::Text* t = hintsText.get()) t->text = HintsLabel(hintsUsed);
    if (engine::Text* t = streakText.get()) {
        if (!daily()) {
            // AddWin has already run, so the number includes the win just made.
            t->text = std::to_string(PracticeRecord::Won(difficulty)) + " won";
        } else {
            t->text = onItsDay ? "streak " + std::to_string(streak) : "played later";
        }
    }
    // Practice never fills shareText, so its button is hidden.
    if (engine::GameObject* share = shareButton.get()) share->SetActive(daily());
    if (engine::Text* next = nextLabel.get(); next && !daily()) {
        next->text = "Next board";
        // The longer label stays on one line of the button and clear of its arrow.
        next->fontSize = next->fontSize * 7 / 10;
    }
    // Shown last, once its texts, button and star count hold this win's values.
    if (engine::GameObject* panel = wonPanel.get()) panel->SetActive(true);
}

void GeneratedBoard::NextClicked() {
    if (daily()) {
        MenuWith<DailyCalendarScreen>();
        return;
    }
    // If no practice board could be opened, the player lands on the practice screen instead of
    // staying on the finished board.
    if (!DailyPuzzle::OpenPractice(difficulty)) MenuWith<PracticeScreen>();
}

void GeneratedBoard::BackClicked() {
    if (daily()) {
        MenuWith<DailyCalendarScreen>();
    } else {
        MenuWith<PracticeScreen>();
    }
}

void GeneratedBoard::ShareClicked() {
    // Before the win, or with no text built, a click does nothing.
    if (!won || shareText.empty()) return;
    const bool copied = engine::Clipboard::SetText(shareText);
    // Logged whether or not the copy succeeded; the toast tells the player which it was.
    engine::Log::Info("Share: " + shareText);
    if (Toast* t = toast.get()) t->Show(copied ? "Copied to the clipboard" : "Could not copy");
}

// startTime_ and openedOn_ are not visited; Start sets both afresh.
void GeneratedBoard::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("kind", kind);
    v.Field("date", date);
    v.Field("seed", seed);
    v.Field("attempt", attempt);
    v.Field("difficulty", difficulty);
    v.Field("boardHash", boardHash);
    v.Field("ropes", ropes);
    v.Field("wonPanel", wonPanel);
    v.Field("timeText", timeText);
    v.Field("hintsText", hintsText);
    v.Field("streakText", streakText);
    v.Field("shareButton", shareButton);
    v.Field("toast", toast);
    v.Field("nextLabel", nextLabel);
    v.Field("timeTaken", timeTaken);
    v.Field("hintsUsed", hintsUsed);
    v.Field("won", won);
    v.Field("onItsDay", onItsDay);
    v.Field("streak", streak);
    v.Field("stars", stars);
    v.Field("shareText", shareText);
}

void GeneratedBoard::RegisterMessages(engine::MessageTable& table) {
    table.Add("ShareClicked", &GeneratedBoard::ShareClicked, engine::MessageVisibility::Public);
    table.Add("NextClicked", &GeneratedBoard::NextClicked, engine::MessageVisibility::Public);
}

ENGINE_REGISTER_COMPONENT(GeneratedBoard);
