#pragma once

// What the picture analysis found in a title, and what the user chose to do
// about it: plain values that travel with the task items.

#include <QString>

// How the pictures of a title are stored.
enum class TScanType {
    Unknown,      // not analysed, or too few moving pictures to tell
    Progressive,  // whole frames
    Interlaced,   // video: each field its own moment
    Telecine,     // film with the 3:2 pulldown woven into 29.97 interlaced frames
    SoftPulldown, // film frames stored once, flagged to repeat a field when shown
    Mixed,        // samples of more than one kind (see the shares)
};

// Black borders to take off, in lines (top, bottom) and columns (left, right).
struct TPictureCrop
{
    int Top = 0;
    int Bottom = 0;
    int Left = 0;
    int Right = 0;
    bool IsEmpty() const { return Top == 0 && Bottom == 0 && Left == 0 && Right == 0; }
    bool operator==(const TPictureCrop &o) const
    {
        return Top == o.Top && Bottom == o.Bottom && Left == o.Left && Right == o.Right;
    }
};

struct TPictureFacts
{
    bool Analysed = false;
    QString Error; // why the analysis could not be made (then Analysed is false)
    int Width = 0;
    int Height = 0;
    TScanType Scan = TScanType::Unknown;
    bool TopFieldFirst = true; // for interlaced and telecine pictures
    // The shares of the samples that could be told, of each kind (0..1).
    double ProgressiveShare = 0;
    double InterlacedShare = 0;
    double TelecineShare = 0;
    double SoftPulldownShare = 0;
    int Samples = 0;     // samples read
    int ScanSamples = 0; // of them, those whose scan could be told
    int CropSamples = 0; // of them, those bright enough to show the borders
    TPictureCrop Crop;   // borders that every good sample agrees on
    double Seconds = 0;  // how long the analysis took
};

// The picture handling of one item: "Auto" follows the analysis.
enum class TPictureChoice { Auto, Deinterlace, RemovePulldown, LeaveAsIs };

struct TCropChoice
{
    enum TMode { Auto, None, Custom } Mode = Auto;
    TPictureCrop Crop; // the borders of a Custom crop
};
