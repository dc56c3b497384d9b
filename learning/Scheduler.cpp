/*
 * Pure functions over a card and the intervals passed in, keeping no state: NextBox picks the box,
 * from which DueDate and IsDue derive the day.
 */
#include "learning/Scheduler.h"

#include <algorithm>

TIntervals DefaultIntervals() {
    return {1, 3, 7, 14, 30};
}

bool ValidIntervals(const TIntervals& intervals) {
    for (int i = 0; i < BoxCount; ++i) {
        if (intervals[i] < MinInterval || intervals[i] > MaxInterval)
            return false;
        if (i > 0 && intervals[i] <= intervals[i - 1])
            return false;
    }
    return true;
}

int NextBox(int box, bool right) {
    return right ? std::min(std::max(box, 0) + 1, BoxCount) : 1;
}

std::optional<TDate> DueDate(const TCardState& card, const TIntervals& intervals) {
    if (card.IsNew())
        return std::nullopt;
    // Keeps the index inside the array for a box beyond 1..5: box 7 reads intervals[4].
    const int box = std::clamp(card.box, 1, BoxCount);
    return card.lastAnswer.AddDays(intervals[box - 1]);
}

bool IsDue(const TCardState& card, const TDate& today, const TIntervals& intervals) {
    if (card.IsNew())
        return true;
    // Must clamp as DueDate does, or the two would disagree on a card.
    const int box = std::clamp(card.box, 1, BoxCount);
    return today.DaysSince(card.lastAnswer) >= intervals[box - 1];
}
