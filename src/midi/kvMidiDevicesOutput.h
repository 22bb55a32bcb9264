#pragma once
// All MIDI outputs of the process: lists them, opens and closes them, sends short and long
// messages and sets device volumes.
#include "base/TMemoryStream.h"
#include "midi/kvMidiDevicesIOBase.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kv {

// A device volume: left in the low half, right in the high half.
struct TVolumeRec {
    std::int32_t LongVolume = 0;

    std::uint16_t LeftVolume() const { return static_cast<std::uint16_t>(LongVolume & 0xFFFF); }
    std::uint16_t RightVolume() const { return static_cast<std::uint16_t>((LongVolume >> 16) & 0xFFFF); }
    void SetLeftVolume(std::uint16_t Value) { LongVolume = static_cast<std::int32_t>((LongVolume & 0xFFFF0000u) | Value); }
    void SetRightVolume(std::uint16_t Value)
    {
        LongVolume = static_cast<std::int32_t>((LongVolume & 0xFFFFu) | (static_cast<std::uint32_t>(Value) << 16));
    }
};

class TMidiOutput : public TMidiIOBase {
public:
    explicit TMidiOutput(std::shared_ptr<IMidiApi> Api);
    ~TMidiOutput() override;
    std::string ClassName() const override { return "TMidiOutput"; }

    void Open(int DeviceIndex) override;
    // Resets the device (all sounding notes off) and closes it; every buffer is released.
    void Close(int DeviceIndex) override;
    void ResetOutput(int DeviceIndex);

    // Sent as Event + Data1 x 256 + Data2 x 65536; nothing when the device is closed. While a
    // long message is on its way, the message waits behind it.
    void PutShort(int DeviceIndex, std::uint8_t Event, std::uint8_t Data1, std::uint8_t Data2);
    // Hands the whole stream to the driver as one long message and returns at once; the stream
    // stays the caller's. Messages to the device after it, short or long, wait until the driver
    // hands its buffer back, so they reach the device in the order they were put; the buffer is
    // released then, on the output's own thread. A driver that has not finished within the time
    // the message needs on the wire (plus a margin) is reset, so it hands the buffer back; a
    // buffer it still holds after that is kept until the device is closed. A reset or a close
    // first waits for what was put before it to go out.
    void PutLong(int DeviceIndex, TMemoryStream& Stream);
    // Waits until every message put to the device has gone to the driver and every buffer the
    // driver handed back is released; false when Limit passed first.
    bool WaitSent(int DeviceIndex, std::chrono::milliseconds Limit);

    // Reads the device volume into Volume() when the device has a volume control; answers 65535.
    std::uint16_t GetVolume(int DeviceIndex);
    // The device volume on both sides; a device without volume control, or whose volume cannot
    // be set, gets controller 7 (main volume) on channels 0 to 15 instead.
    void SetVolume(int DeviceIndex, std::uint16_t Volume);
    TVolumeRec Volume();

    // The wait for a long message: a margin plus two bytes per millisecond.
    static std::chrono::milliseconds LongMessageTimeout(std::size_t Size);

private:
    using TClock = std::chrono::steady_clock;
    struct TLongMessage {
        TMidiHeader Header;
        std::vector<std::uint8_t> Data;
        TClock::time_point Deadline; // the driver is reset when it holds the buffer longer
        bool WasReset = false;
    };
    // A message that waits for the long message before it: a short one, or a long one.
    struct TWaiting {
        std::uint32_t Short = 0;
        std::unique_ptr<TLongMessage> Long;
    };
    struct TDeviceQueue {
        std::unique_ptr<TLongMessage> OnItsWay; // the driver holds its buffer
        std::deque<TWaiting> Waiting;
        // Long messages a driver kept after its reset; freed after the device is closed.
        std::vector<std::unique_ptr<TLongMessage>> Retained;
        bool Busy() const { return OnItsWay != nullptr || !Waiting.empty(); }
    };

    // Under FLock: prepares and sends the message; it is on its way when the driver took it.
    void StartLong(int DeviceIndex, TMidiHandle Handle, std::unique_ptr<TLongMessage> Message);
    // Under FLock: unprepares the buffer; one the driver still holds is retained.
    void ReleaseLong(int DeviceIndex, TMidiHandle Handle, std::unique_ptr<TLongMessage> Message);
    // Under FLock: releases a finished long message and sends what waited behind it; true while
    // the device still has a message on its way or waiting.
    bool ServeQueue(int DeviceIndex);
    // Under FLock, held once by Lock: waits until everything put to the device went to the driver
    // and the driver handed every buffer back.
    void SendQueued(int DeviceIndex, std::unique_lock<std::recursive_mutex>& Lock);
    void SenderLoop();
    void SendChannelVolume(int DeviceIndex, std::uint16_t Volume);
    // Reads the device's capabilities (reporting a failure) and tells whether it sets its own volume.
    bool HasVolumeControl(int DeviceIndex);

    std::recursive_mutex FLock; // around every use of a handle: no message goes to a closed device
    TVolumeRec FVolume{};
    std::vector<TDeviceQueue> FQueues;
    // The sender watches the long messages on their way; it starts with the first one.
    std::condition_variable_any FQueueChanged;
    std::thread FSender;
    bool FStopping = false;
};

} // namespace kv
