#pragma once

#include "core/tasks/TaskItem.h"

#include <QList>

// A disc of a series may hold its episodes as groups of chapters of one
// title. Splitting the title into parts of N chapters gives one item per
// episode: chapters 1..N, N+1..2N, ..., the last part taking what is left.

// The parts of `title` whose chapter items are `chapters`, each of
// `chaptersPerPart` chapters (from 1), numbered as episodes from 1. Empty
// when the title has no chapters, cannot be read, or the count is below 1.
QList<TaskItem> SplitTitleIntoParts(const TaskItem &title, const QList<TaskItem> &chapters,
                                    int chaptersPerPart);
