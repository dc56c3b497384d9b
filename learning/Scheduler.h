#pragma once
// The Leitner scheduler: five boxes; a card never answered is new (box 0). A right answer moves a
// card one box up (at most box 5), a wrong one puts it into box 1. A card is due when today's local
// date is at least the date of its last answer plus the interval of its box; new cards are due.

#include "learning/Clock.h"

#include <array>
#include <optional>

constexpr int BoxCount = 5;

// Interval in days of boxes 1 to 5 (index 0 = box 1).
using TIntervals = std::array<int, BoxCount>;

constexpr int MinInterval = 1;
constexpr int MaxInterval = 365;

// 1, 3, 7, 14, 30 days ("Grundeinstellungen").
TIntervals DefaultIntervals();
// Every interval within 1..365 days and each longer than the one before.
bool ValidIntervals(const TIntervals& intervals);

// The box after an answer (box 0 = new).
int NextBox(int box, bool right);

// A card's learning state as the store keeps it.
struct TCardState {
    int box = 0;      // 0 = new, otherwise 1..5
    TDate lastAnswer; // local day of the answer that last moved it; meaningless for a new card
    bool IsNew() const { return box == 0; }
};

// The first day on which the card is due; nullopt for a new card (always due).
std::optional<TDate> DueDate(const TCardState& card, const TIntervals& intervals);
bool IsDue(const TCardState& card, const TDate& today, const TIntervals& intervals);
