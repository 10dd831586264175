/*
 * Copies the user's environment colours into the roles the ladder drawing uses, converting each to
 * a QColor. All roles are overwritten, so the defaults in TLadderColors hold only for an object
 * made without this call; a role added there needs its own line here.
 */
#include "ladder/render/LadderDrawContext.h"

#include "model/settings/Settings.h"

TLadderColors TLadderColors::FromSettings(const TSettings &settings)
{
    const auto &c = settings.environmentColors;
    TLadderColors colors;
    colors.Rung = ToQColor(c.LadderRung);
    colors.Variable = ToQColor(c.LadderVariable);
    colors.Constant = ToQColor(c.LadderConstant);
    colors.Background = ToQColor(c.LadderBackground);
    colors.Grid = ToQColor(c.LadderGrid);
    colors.Selection = ToQColor(c.LadderSelection);
    colors.Focus = ToQColor(c.LadderFocus);
    colors.LabelText = ToQColor(c.LabelText);
    colors.LabelBackground = ToQColor(c.LabelBackground);
    colors.Supervision = ToQColor(c.SupervisionVariables);
    colors.CommentText = ToQColor(c.CommentText);
    colors.CommentBackground = ToQColor(c.CommentBackground);
    return colors;
}
