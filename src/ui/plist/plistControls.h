#pragma once

// The widget side of the property lists: control bindings, window records,
// colours and the clipboard dump are members of plistDict / plist defined in
// plistControls.cpp. This header adds the start-up call that lets a document
// with `debug` set show its errors in a message box.

// Points the documents' message hook at the platform message box.
void InstallPlistMessageBox();
