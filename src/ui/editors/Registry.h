#pragma once

// Registers the record editors with the window registry under their titles.

void registerEditorWindows();
