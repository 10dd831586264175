#pragma once

#include <QString>

// A new GUID as 32 upper-case hexadecimal digits, without braces or dashes.
QString NewGuidText();
