#pragma once
// The hand-point pointer that shows a transfer waiting for its destination. The toolbar and the
// my-calls pane's popup both start transfers, and the main window ends the pointer when the
// commander reports the transfer gone, whoever started it: so the pointer is one application-wide
// override, never stacked. GUI thread only.

// Shows the hand-point pointer (once, however often it is asked for).
void ShowTransferCursor();
// Puts the default pointer back; nothing when no transfer pointer shows.
void HideTransferCursor();
