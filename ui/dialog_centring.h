// Placing a dialog over its parent window.
#pragma once

class QWidget;

// Moves the dialog so that its centre lies on its parent's centre (integer halves); its size is
// unchanged and it may end partly off screen. A dialog without a parent is not moved.
void center_on_parent(QWidget* dialog);
// The same, then x and y are raised to at least 50.
void center_on_parent_clamped(QWidget* dialog);
