#pragma once

class TGraphData;
class TGraphItem;
class TPropertyEdit;
class TPropertyPage;

// A trend graph's scale, time window, colours and grid.
void BuildGraphProperties(TGraphData &graph, TPropertyPage &page);
void SaveGraphProperties(TGraphData &graph, TPropertyEdit &edit);

// A pen of a graph: its name, variable, colour and switch.
void BuildGraphItemProperties(TGraphItem &pen, TPropertyPage &page);
void SaveGraphItemProperties(TGraphItem &pen, TPropertyEdit &edit);
