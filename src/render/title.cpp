// The status line in the mirror window's title bar.
#include <cstdio>
#include <cstring>

#include "state/convert.h"
#include "state/qm.h"

void SetTitleQM()
{
    char name[21];
    CONST_STRPTR title = QM.SrcWindow->Title;
    if (!title) title = "Screen";
    std::size_t shown = std::strlen(title);
    if (shown > 20) shown = 20;
    std::memcpy(name, title, shown);
    name[shown] = '\0';

    // The line always fits: it is at most 112 bytes longer than ProgTitle.
    int length = std::snprintf(QM.Title, sizeof QM.Title,
                               "%s Win%ld:'%s'%ld at %ld %ld (%ld X %ld) R:%2.0f\xB0 Skip:1/%ld",
                               QM.ProgTitle, (long)QM.Wnum, name, (long)QM.copyinput,
                               (long)TruncSat32(QM.SrcRect.X), (long)TruncSat32(QM.SrcRect.Y),
                               (long)TruncSat32(QM.SrcRect.W), (long)TruncSat32(QM.SrcRect.H),
                               (double)QM.Angle, (long)QM.Skip);
    if (length < 0) QM.Title[0] = '\0';
    IIntuition->SetWindowTitles(QM.Window, QM.Title, nullptr);
}
