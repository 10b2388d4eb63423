// Console runner: starts a hidden console child, captures its merged output and reports it as events on
// the user-interface thread. TGUI2Console reports whole lines; the chunk variant lives in ConIOMod.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;
class QTimer;

enum class TPipeSize { ps1k, ps2k, ps4k, ps8k, ps16k, ps32k, ps64k, ps96K, ps128k, ps256k };
enum class TBufferSize { bs256, bs512, bs1k, bs2k, bs4k, bs8k };

int PipeSizeBytes(TPipeSize size);
int BufferSizeBytes(TBufferSize size);

// What both variants share: the settings, the events and one run of a child at a time. A run copies the
// settings and handlers when it starts, so changes made while it runs apply to the next one.
class TCustomGUI2Console : public QObject {
public:
  using TNotifyEvent = std::function<void(TCustomGUI2Console& sender)>;
  using TTextEvent = std::function<void(TCustomGUI2Console& sender, const QString& text)>;
  using TLineEvent = std::function<void(TCustomGUI2Console& sender, const QByteArray& line)>;
  using TTimeOutEvent = std::function<void(TCustomGUI2Console& sender, bool& kill)>;

  static constexpr int MinTimeOutDelay = 10;
  static constexpr int MaxTimeOutDelay = 10000;

  TCustomGUI2Console();
  ~TCustomGUI2Console() override;

  // The program and its arguments; never passed through a shell.
  const QString& Application() const { return FApplication; }
  void SetApplication(const QString& value) { FApplication = value; }
  const QStringList& Arguments() const { return FArguments; }
  void SetArguments(const QStringList& value) { FArguments = value; }
  // "NAME=value" entries forming the child's whole environment; empty means the caller's own.
  const QStringList& Environment() const { return FEnvironment; }
  void SetEnvironment(const QStringList& value) { FEnvironment = value; }
  // Working folder of the child; empty means the caller's.
  const QString& HomeDirectory() const { return FHomeDirectory; }
  void SetHomeDirectory(const QString& value) { FHomeDirectory = value; }
  // When set, created anew at each start and given every reported line.
  const QString& LogFile() const { return FLogFile; }
  void SetLogFile(const QString& value) { FLogFile = value; }
  const QByteArray& Prompt() const { return FPrompt; }
  void SetPrompt(const QByteArray& value) { FPrompt = value; }
  int PromptLength() const { return FPrompt.size(); }
  bool AutoTerminate() const { return FAutoTerminate; }
  void SetAutoTerminate(bool value) { FAutoTerminate = value; }
  // Capacity asked for the output pipe, so a chatty child blocks less while the interface is busy.
  TPipeSize PipeSize() const { return FPipeSize; }
  void SetPipeSize(TPipeSize value) { FPipeSize = value; }
  // The most bytes handed over by one read.
  TBufferSize BufferSize() const { return FBufferSize; }
  void SetBufferSize(TBufferSize value) { FBufferSize = value; }
  // Silence in milliseconds that counts as idle, kept within 10..10000.
  int TimeOutDelay() const { return FTimeOutDelay; }
  void SetTimeOutDelay(int value);

  TTextEvent OnStart;       // the full command line, just before the child is created
  TNotifyEvent OnDone;      // always the last event of a run
  TLineEvent OnLine;        // one line, or one whole read in the chunk variant
  TTextEvent OnError;
  TTextEvent OnStatus;
  TTimeOutEvent OnTimeOut;  // silence; setting kill ends the run
  TLineEvent OnPrompt;      // silence after output that ended with Prompt; gives the unfinished line
  TNotifyEvent OnPreTerminate;

  // Starts a run after the current event has been handled; during a run fires OnError
  // "Process Already Running" and leaves the running child alone.
  void Start();
  // Ends the running child; its remaining events follow on the event loop.
  void Stop();
  bool Running() const { return FRun != nullptr; }

protected:
  // Output held between reads of one run.
  struct TOutputState {
    QByteArray LineStream;   // bytes of an unfinished line
    QByteArray CurrentLine;  // the last reported or unfinished line, given to OnPrompt
    bool PromptSeen = false;
  };

  // Hands one read of output to the variant's processing.
  virtual void ProcessOutput(TOutputState& state, const QByteArray& bytes) = 0;
  // The run is ending: the variant reports what it still holds.
  virtual void FlushOutput(TOutputState& state) = 0;

  // Reports one line: it becomes the current line, goes to the log followed by lineEnd and sets the prompt
  // flag. False when the variant must stop: the run was asked to end or the component went away.
  bool ReportLine(TOutputState& state, const QByteArray& line, const char* lineEnd);
  bool EndsWithPrompt(const QByteArray& text) const;
  bool TerminateRequested() const;
  // Writes to the child's input, or keeps the bytes until the child is created.
  void WriteToChild(const QByteArray& bytes);

private:
  void Launch();
  void ReadOutput();
  void HandleIdle();
  void HandleFinished();
  void HandleProcessError(int error);
  void RequestTerminate();
  void Finish();
  void Fail(const QString& message);
  void EndRun();

  QString FApplication;
  QStringList FArguments;
  QStringList FEnvironment;
  QString FHomeDirectory;
  QString FLogFile;
  QByteArray FPrompt;
  bool FAutoTerminate = false;
  TPipeSize FPipeSize = TPipeSize::ps128k;
  TBufferSize FBufferSize = TBufferSize::bs1k;
  int FTimeOutDelay = 50;

  struct TRun;
  std::unique_ptr<TRun> FRun;
  int FRunCount = 0;
  // Expires with the component, so code after an event handler knows whether it may go on.
  std::shared_ptr<int> FAliveToken = std::make_shared<int>(0);
};

// Reports complete, non-empty lines split at CR, LF or CR LF; a last line without its line end is
// reported when the run ends.
class TGUI2Console : public TCustomGUI2Console {
protected:
  void ProcessOutput(TOutputState& state, const QByteArray& bytes) override;
  void FlushOutput(TOutputState& state) override;
};

// The text shown for a program and its arguments, quoted where a blank or quote would make it ambiguous.
QString ConsoleCommandLine(const QString& program, const QStringList& arguments);
