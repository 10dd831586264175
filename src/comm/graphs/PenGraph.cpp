/*
 * Labels one chart line and switches it on or off, repainting the chart only when the state
 * changes.
 */
#include "comm/graphs/PenGraph.h"

#include "comm/graphs/Graph.h"

void TPenGraph::SetVariable(const QString &variable)
{
    m_Variable = variable;
    // Replaces any caption set earlier.
    m_Caption = variable;
}

QString TPenGraph::FlagText() const
{
    return m_Caption + QStringLiteral(" [") + QString::number(m_Queue.Get(0)) + QLatin1Char(']');
}

void TPenGraph::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    FOwner.Repaint();
}
