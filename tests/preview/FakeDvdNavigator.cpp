#include "FakeDvdNavigator.h"

void TFakeDvdNavigator::Activate()
{
    Calls << QStringLiteral("Activate");
    // Only the first activation moves to Stopped, so a repeated Activate leaves a Playing or
    // Paused graph as it is.
    if (m_state == TGraphState::Uninitialized)
        m_state = TGraphState::Stopped;
}

void TFakeDvdNavigator::Deactivate()
{
    Calls << QStringLiteral("Deactivate");
    // Dropping the rendered flag means a graph activated again stays Stopped on Run until a volume
    // is rendered anew.
    m_state = TGraphState::Uninitialized;
    m_rendered = false;
    RenderedPath.clear();
}

void TFakeDvdNavigator::Clear()
{
    Calls << QStringLiteral("Clear");
    // On an inactive graph Clear is logged and does nothing else.
    if (m_state == TGraphState::Uninitialized)
        return;
    m_state = TGraphState::Stopped;
    m_rendered = false;
    RenderedPath.clear();
}

void TFakeDvdNavigator::RenderDvdVideoVolume(const QString &videoTsIfoPath, unsigned flags)
{
    // Logged before the state check, so renders attempted on an inactive graph still show in
    // Calls.
    Calls << QStringLiteral("Render %1 %2").arg(videoTsIfoPath).arg(flags);
    if (m_state == TGraphState::Uninitialized)
        return;
    m_rendered = true;
    RenderedPath = videoTsIfoPath;
}

void TFakeDvdNavigator::Run()
{
    Calls << QStringLiteral("Run");
    // Run without a rendered volume is recorded but leaves the state unchanged.
    if (m_state != TGraphState::Uninitialized && m_rendered)
        m_state = TGraphState::Playing;
}

void TFakeDvdNavigator::Pause()
{
    Calls << QStringLiteral("Pause");
    if (m_state != TGraphState::Uninitialized && m_rendered)
        m_state = TGraphState::Paused;
}

void TFakeDvdNavigator::Stop()
{
    Calls << QStringLiteral("Stop");
    // Unlike Run and Pause, Stop needs no rendered volume.
    if (m_state != TGraphState::Uninitialized)
        m_state = TGraphState::Stopped;
}

void TFakeDvdNavigator::CheckNavigator(const QString &call)
{
    // The call is logged before the check, so NavigatorCalls also lists calls that threw.
    Calls << call;
    if (FailNavigatorCalls || m_state == TGraphState::Uninitialized || !m_rendered)
        throw TNavigatorUnavailable(QStringLiteral("No DVD navigator in the graph"));
}

bool TFakeDvdNavigator::PlayTitle(int title, unsigned flags)
{
    CheckNavigator(QStringLiteral("PlayTitle %1 %2").arg(title).arg(flags));
    // For example, after Render then Stop, CheckNavigator passes (rendered, not Uninitialized) but
    // this returns false, while after Render then Run it returns true.
    return m_state != TGraphState::Stopped;
}

bool TFakeDvdNavigator::PlayChapterInTitle(int title, int chapter, unsigned flags)
{
    CheckNavigator(QStringLiteral("PlayChapterInTitle %1 %2 %3").arg(title).arg(chapter).arg(flags));
    return m_state != TGraphState::Stopped;
}

bool TFakeDvdNavigator::PlayAtTime(const TDvdTimeCode &time, unsigned flags)
{
    // Minutes and seconds are zero-padded to two digits, giving e.g. "0:01:05.0 0".
    CheckNavigator(QStringLiteral("PlayAtTime %1:%2:%3.%4 %5")
                       .arg(time.Hours)
                       .arg(time.Minutes, 2, 10, QLatin1Char('0'))
                       .arg(time.Seconds, 2, 10, QLatin1Char('0'))
                       .arg(time.Frames)
                       .arg(flags));
    return m_state != TGraphState::Stopped;
}

bool TFakeDvdNavigator::SetSubpictureState(bool on, unsigned flags)
{
    CheckNavigator(
        QStringLiteral("Subpicture %1 %2").arg(on ? QStringLiteral("on") : QStringLiteral("off")).arg(flags));
    return true;
}

bool TFakeDvdNavigator::SelectSubpictureStream(int stream, unsigned flags)
{
    CheckNavigator(QStringLiteral("SelectSubpicture %1 %2").arg(stream).arg(flags));
    return true;
}

QStringList TFakeDvdNavigator::NavigatorCalls() const
{
    QStringList result;
    // The "Play" prefix takes all three Play calls, and "Pause" does not match it; Activate,
    // Render, Run, Stop and the rest are left out.
    for (const QString &call : Calls)
        if (call.startsWith(QLatin1String("Play")) || call.startsWith(QLatin1String("Subpicture")) ||
            call.startsWith(QLatin1String("SelectSubpicture")))
            result << call;
    return result;
}
