/*
 * Builds the preview's filter chain for an item from its title's picture analysis, taking the
 * frame size from the title's "WxH" picture size text when no analysis gave one.
 */
#include "core/preview/PreviewPicture.h"

#include "core/conversion/CommandLines.h"
#include "core/conversion/PictureAnalysis.h"
#include "core/tasks/TaskItem.h"

#include <QStringList>

QString PreviewPictureFilter(const TaskItem &item, const TaskItem &title)
{
    TPictureFacts facts = title.Picture;
    if (facts.Width <= 0) { // a custom crop needs the frame's size even without an analysis
        const QStringList size = title.PictureSize.split(QLatin1Char('x'));
        facts.Width = size.size() == 2 ? size.at(0).toInt() : 0;
        facts.Height = size.size() == 2 ? size.at(1).toInt() : 0;
    }
    const TPictureFilters filters = ChoosePictureFilters(
        facts, item.PictureChoice, item.CropChoice, TProfileEffects(), QString(), true, title.AspectRatio);
    // The scan filter comes before the crop; either may be missing, and with neither the result is
    // an empty string.
    QStringList chain;
    if (!filters.ScanFilter.isEmpty())
        chain << filters.ScanFilter;
    if (!filters.CropFilter.isEmpty())
        chain << filters.CropFilter;
    return chain.join(QLatin1Char(','));
}
