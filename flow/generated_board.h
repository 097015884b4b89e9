// GeneratedBoard: runs the parts of a generated board (daily or practice) that a shipped level
// does not have: its title, the clock and the hints spent, the record of the win (the calendar
// and streak, or the practice count), the panel shown beside the revealed picture (time, hints,
// streak, and the "Share" button of a daily board) and where "Next" and "Back" lead.
// BoardFactory adds it, with its identity filled in, to every board it mounts.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object_ptr.h"
#include "engine/ui/text.h"
#include "flow/calendar_date.h"

namespace engine {
class MessageTable;
}
class Toast;

class GeneratedBoard : public engine::Behaviour {
    ENGINE_COMPONENT(GeneratedBoard)
public:
    std::string kind = "daily";  // "daily" or "practice"
    std::string date;            // YYYY-MM-DD: the daily board's day
    uint32_t seed = 0;
    int32_t attempt = 0;  // seeds of the day refused before this one
    int32_t difficulty = 1;
    std::string boardHash;
    int32_t ropes = 0;

    engine::ObjectPtr<engine::GameObject> wonPanel;  // hidden until the board is won
    engine::ObjectPtr<engine::Text> timeText;
    engine::ObjectPtr<engine::Text> hintsText;
    engine::ObjectPtr<engine::Text> streakText;
    engine::ObjectPtr<engine::GameObject> shareButton;  // daily boards only
    engine::ObjectPtr<Toast> toast;
    engine::ObjectPtr<engine::Text> nextLabel;  // the level's Next button: "Next board" in practice

    // Filled in as the board is played.
    float timeTaken = 0;  // seconds from the board's first frame to the win
    int32_t hintsUsed = 0;
    bool won = false;
    bool onItsDay = false;  // a daily board won on its own day
    int32_t streak = 0;     // the streak after the win
    int32_t stars = 0;      // 3, one less for a hint, one less for a daily board won later
    std::string shareText;

    bool daily() const { return kind == "daily"; }
    // The level title: the daily board's date ("2 Jan 2027"), or "Practice 3".
    std::string Title() const;
    // The name analytics report the board under ("daily-2027-01-02", "practice-3").
    std::string MissionName() const;

    // The level controller reports the win once; `hinted` says a hint was bought on this board.
    void Won(bool hinted);
    // "Next" after the win: a daily board goes back to the calendar, a practice board on to a new
    // board of the same difficulty.
    void NextClicked();
    // The level's back button: the calendar or the practice screen over the menu.
    void BackClicked();
    // Copies the share text to the clipboard and says so in a toast.
    void ShareClicked();

    void Awake() override;
    void Start() override;
    void VisitFields(engine::FieldVisitor& v) override;
    static void RegisterMessages(engine::MessageTable& table);

private:
    float startTime_ = 0;
    CalendarDate openedOn_;  // the player's day when the board opened
};
