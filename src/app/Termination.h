#pragma once

// Termination requests: SIGTERM (the session ending, "kill"), SIGINT and SIGHUP end the
// application the way File > Quit does, so that the open world is saved and closed.

class App;

// Installs the signal handlers. The handler only writes a byte; the event loop then calls
// App::Terminate.
void watchTerminationSignals(App *app);
