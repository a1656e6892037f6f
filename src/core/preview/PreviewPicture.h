#pragma once

// What the preview shows of an item's picture: the same deinterlacing or
// pulldown removal and the same crop as its conversion gives it, so that the
// user sees the output's picture before converting.

#include <QString>

struct TaskItem;

// The libavfilter chain ("bwdif=...,crop=w:h:x:y") for `item` of `title`
// under the item's choices and the title's analysis, for a profile that keeps
// the picture's size and frame rate; empty when nothing is applied (a
// progressive picture without bars, "Leave as is" with no crop, no analysis
// yet where "Auto" needs one).
QString PreviewPictureFilter(const TaskItem &item, const TaskItem &title);
