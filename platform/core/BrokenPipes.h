// Writes into a pipe or socket whose reader has gone fail with EPIPE for the writer to report, instead of
// ending the editor by SIGPIPE with every unsaved document.
#pragma once

// Ignores SIGPIPE in the whole process: TLS sockets written through libraries, pipes to children and any other
// descriptor alike. Called first thing at start.
void IgnoreBrokenPipes();

// In a forked child before its exec; async-signal-safe. An exec keeps an ignored signal ignored, and the
// programs the editor starts expect the default action, as a shell gives them.
void RestoreBrokenPipeSignal();
