/*
 * Turns the tools' status text into positions, and positions into the figures of the progress
 * panel. The parsers cut a chunk at its first zero byte, find their marker and read the number
 * after it through ReadDecimal. The stage figures place the first stage on 0..50 % of the item and
 * the second on 50..100 %, and the total counts each item twice. TBatchClock ticks once a second
 * and estimates the remaining time from the total percent.
 */
#include "core/conversion/Progress.h"

#include "base/Helpers.h"

#include <algorithm>
#include <cmath>

namespace {

QByteArray UpToZero(const QByteArray &chunk)
{
    const int zero = chunk.indexOf('\0');
    return zero < 0 ? chunk : chunk.left(zero);
}

double PositionAfter(const QByteArray &text, int marker)
{
    if (marker < 0)
        return NoPosition;
    // Skips the four characters of "Pos:" and leaves the blanks after it to ReadDecimal: "Pos:
    // 12.3s" gives "  12.3", which reads as 12.3. Without an "s" the rest of the text is taken.
    const int from = marker + 4;
    const int end = text.indexOf('s', from);
    const QByteArray number = end < 0 ? text.mid(from) : text.mid(from, end - from);
    double value = 0;
    return ReadDecimal(QString::fromLatin1(number), value) ? value : NoPosition;
}

} // namespace

bool ReadDecimal(const QString &text, double &value)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    const int digits = i;
    while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
        ++i;
    // There must be a digit on at least one side of the point, and nothing may follow: "12." and
    // ".5" pass, while "." and "12.3x" fail.
    bool any = i > digits;
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        const int fraction = i;
        while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
            ++i;
        any = any || i > fraction;
    }
    if (!any || i != n)
        return false;
    bool ok = false;
    // The number is converted from the first character after the leading blanks.
    const double v = text.mid(digits).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double ParseFirstStagePosition(const QByteArray &chunk)
{
    const QByteArray text = UpToZero(chunk);
    return PositionAfter(text, text.indexOf("Pos:"));
}

double ParseLastFirstStagePosition(const QByteArray &chunk)
{
    const QByteArray text = UpToZero(chunk);
    return PositionAfter(text, text.lastIndexOf("Pos:"));
}

double ParseSecondStageTime(const QByteArray &chunk)
{
    const QByteArray text = UpToZero(chunk);
    int from = text.indexOf("time=");
    if (from >= 0) {
        from += 5;
    } else {
        // Without "time=", the five characters skipped are "time" and whatever single character
        // follows it.
        from = text.indexOf("time");
        if (from < 0)
            return NoPosition;
        from += 5;
    }
    int end = from;
    // The field ends at a blank, CR, LF or tab, so "time=95.20 bitrate=..." gives "95.20".
    while (end < text.size() && text.at(end) != ' ' && text.at(end) != '\r' && text.at(end) != '\n' &&
           text.at(end) != '\t')
        ++end;
    const QString field = QString::fromLatin1(text.mid(from, end - from));
    if (field.contains(QLatin1Char(':'))) {
        // A negative clock time is refused before it reaches ParseTimeText.
        if (field.startsWith(QLatin1Char('-')))
            return NoPosition;
        const double seconds = ParseTimeText(field);
        return seconds < 0 ? NoPosition : seconds;
    }
    double value = 0;
    return ReadDecimal(field, value) ? value : NoPosition;
}

bool HasClosingSummary(const QByteArray &text)
{
    return text.contains("Video stream:");
}

int BarPosition(double percent)
{
    if (!std::isfinite(percent))
        return 0;
    const double clamped = std::clamp(percent, 0.0, 100.0);
    return static_cast<int>(RoundHalfEven(clamped));
}

TProgressFigures FirstStageFigures(double position, const TStageContext &c)
{
    TProgressFigures f;
    if (c.ItemSeconds != 0) {
        // For ItemSeconds 100, position 50 and FrameRate 25, this gives 50/100*100/2 = 25 %, and
        // the frame text gives 50*25/2 = 625.
        f.CurrentPercent = BarPosition(position / c.ItemSeconds * 100 / 2);
        f.FrameText = QString::number(RoundHalfEven(position * c.FrameRate / 2)) + QStringLiteral(" / ") +
                      QString::number(c.ItemFrames);
    }
    if (c.TotalSeconds != 0)
        f.TotalPercent = BarPosition((c.DoneSeconds + position) / c.TotalSeconds * 100);
    return f;
}

TProgressFigures SecondStageFigures(double position, const TStageContext &c)
{
    TProgressFigures f;
    const double d = c.ItemSeconds;
    if (d != 0) {
        // For d = 100 and position 50, this gives 150/200*100 = 75 %. The total adds d seconds,
        // counting the first stage as done.
        f.CurrentPercent = BarPosition((d + position) / (2 * d) * 100);
        f.FrameText = QString::number(RoundHalfEven((d + position) / 2 * c.FrameRate)) +
                      QStringLiteral(" / ") + QString::number(RoundHalfEven(d * c.FrameRate));
    }
    if (c.TotalSeconds != 0)
        f.TotalPercent = BarPosition((c.DoneSeconds + d + position) / c.TotalSeconds * 100);
    return f;
}

void TBatchClock::Reset()
{
    *this = TBatchClock();
}

void TBatchClock::Tick(int totalPercent)
{
    ++m_elapsed;
    // A zero percent keeps the last estimate rather than dividing by zero.
    if (totalPercent != 0) {
        const double p = totalPercent / 100.0;
        // After 30 ticks at 25 %, this gives 30/0.25 - 30 = 90 seconds.
        m_remaining = static_cast<int>(RoundHalfEven(m_elapsed / p - m_elapsed));
        m_haveRemaining = true;
    }
}

QString TBatchClock::ElapsedText() const
{
    return FormatSeconds(m_elapsed);
}

QString TBatchClock::RemainingText() const
{
    return m_haveRemaining ? FormatSeconds(m_remaining) : QString();
}
