#pragma once

// Ordinals are stored in documents: never reorder.
enum TIECDirection { dirNone, dirIn, dirOut };
