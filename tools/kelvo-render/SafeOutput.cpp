// SPDX-License-Identifier: GPL-3.0-or-later
#include "SafeOutput.h"

#include "ToolError.h"

#include <exception>

namespace
{
std::string describe (const juce::File& f) { return "'" + f.getFullPathName().toStdString() + "'"; }
} // namespace

// A file stream that reports its failures to the output it belongs to, since
// the writer that owns it closes it without asking. The file must end up at
// least as long as everything written: a flush that wrote only part of its
// buffer (the disk filled, the size limit reached) sets no error of its own.
class SafeOutput::Stream : public juce::OutputStream
{
public:
    Stream (const juce::File& file, juce::String& errorToSet) : stream (file), error (errorToSet)
    {
        note (stream.openedOk());
    }

    ~Stream() override
    {
        // While an exception unwinds, the file is about to be removed: it
        // need not reach the disk first.
        if (std::uncaught_exceptions() == 0)
            flush();
    }

    void flush() override
    {
        stream.flush();
        note (stream.getStatus().wasOk() && stream.getFile().getSize() >= written);
    }

    bool write (const void* data, size_t numBytes) override
    {
        const bool ok = note (stream.write (data, numBytes));
        written = std::max (written, stream.getPosition());
        return ok;
    }

    juce::int64 getPosition() override { return stream.getPosition(); }
    bool setPosition (juce::int64 position) override { return note (stream.setPosition (position)); }

private:
    bool note (bool ok)
    {
        if (! ok && error.isEmpty())
            error = stream.getStatus().failed() ? stream.getStatus().getErrorMessage()
                                                : juce::String ("the disk is full or the file too large");
        return ok;
    }

    juce::FileOutputStream stream;
    juce::String& error;
    juce::int64 written = 0;
};

SafeOutput::SafeOutput (const juce::File& target) : temporary (target)
{
    if (! target.getParentDirectory().isDirectory())
        throw ToolError ("cannot write " + describe (target) + ": no such folder");
}

std::unique_ptr<juce::OutputStream> SafeOutput::open()
{
    auto stream = std::make_unique<Stream> (temporary.getFile(), writeError);
    if (writeError.isNotEmpty())
        throwWriteError();
    return stream;
}

void SafeOutput::commit()
{
    if (writeError.isNotEmpty())
        throwWriteError();
    if (! temporary.overwriteTargetFileWithTemporary())
        throw ToolError ("cannot write " + describe (temporary.getTargetFile()));
}

void SafeOutput::throwWriteError() const
{
    throw ToolError ("cannot write " + describe (temporary.getTargetFile())
                     + (writeError.isNotEmpty() ? ": " + writeError.toStdString() : std::string()));
}
