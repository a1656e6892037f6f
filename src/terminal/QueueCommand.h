#pragma once

// The queue's terminal commands (see JobQueue.h for the queue itself):
//
//   velmora-ripper --queue-add FOLDER --output DIR [the switches of --rip]
//   velmora-ripper --queue-list
//   velmora-ripper --queue-run [--json] [--retry]
//   velmora-ripper --queue-clear [--failed]
//
// Exit status: 0 when it did what it was asked (for --queue-run: every job it
// ran converted), 1 when a job failed, the run was stopped or another program
// runs the queue, 2 for bad arguments.

#include "core/conversion/JobQueue.h"
#include "terminal/RipCommand.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

QString QueueUsage();

// Whether `command` is one of the queue's commands.
bool IsQueueCommand(const QString &command);

struct TSession;
// The whole command (`arguments` start with it) on the queue in `queueFolder`.
int RunQueueCommand(TSession &session, const QStringList &arguments, QTextStream &out, QTextStream &err,
                    TTerminalBatchView::TLineReader answers = {},
                    const QString &queueFolder = DefaultQueueFolder());
