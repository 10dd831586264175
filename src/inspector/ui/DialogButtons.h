#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

// Appends the row of "OK" and "Cancel" at the right of a dialog's layout;
// Cancel rejects the dialog. Returns OK, the default button, for the dialog
// to connect.
QPushButton *AddOkCancel(QDialog &dialog, QBoxLayout &layout);
