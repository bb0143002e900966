#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace squall {

// What a script line can make happen; the application implements it.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // Each returns false and fills `error` when the line can't be carried out.
  virtual bool Click(const std::string& path, std::string& error) = 0;
  virtual void Pointer(const std::string& kind, float x, float y) = 0;  // "down" "drag" "up"
  virtual void Key(const std::string& name, bool down) = 0;
  virtual void Axis(const std::string& name, float value) = 0;  // NaN releases the axis
  virtual void Type(const std::string& text) = 0;
  virtual bool Report(const std::string& path, std::string& error) = 0;
  virtual bool Screenshot(const std::string& path, std::string& error) = 0;
  virtual void Load(const std::string& scene) = 0;
  virtual void Quit() = 0;
  // Waits, in real time and for at most `maxSeconds`, until the ad kit has no request in flight.
  virtual void WaitForAds(float /*maxSeconds*/) {}
  virtual void WaitForBoard(float /*maxSeconds*/) {}
  // Levels the named tornado ("player", an object's name such as "Bot 3", or the name its label
  // shows) up to `level`, and when `place` is set stands it at world (x, z).
  virtual bool SetLevel(const std::string& tornado, int level, bool place, float x, float z,
                        std::string& error) = 0;
};

// An automation script: timed lines "at SECONDS COMMAND ..." or "at frame N COMMAND ...".
class Script {
 public:
  struct Line {
    int number = 0;        // line in the file, for messages
    bool byFrame = false;  // "at frame N" rather than "at SECONDS"
    uint64_t frame = 0;
    double time = 0.0;
    std::string command;
    std::vector<std::string> args;
    std::string rest;  // everything after the command (for "type")
    float x = 0.0f;    // pointer coordinates, the axis value (NaN for "off"), or a place (x, z)
    float y = 0.0f;
    std::string target;  // the tornado a "set-level" line names
    int level = 0;
    bool placed = false;  // a "set-level" line with a place
  };

  // Parses the file; on error returns false with "PATH:LINE: what".
  bool Load(const std::string& path, std::string& error);
  bool Parse(const std::string& text, const std::string& label, std::string& error);

  // Runs every line due before the frame `nextFrame` at game time `nextTime` starts. Lines run in
  // file order. Returns false (with "PATH:LINE: what") when a line fails.
  bool RunDue(uint64_t nextFrame, double nextTime, ScriptHost& host, std::string& error);
  bool finished() const { return next_ >= lines_.size(); }
  const std::vector<Line>& lines() const { return lines_; }

 private:
  bool RunLine(const Line& line, ScriptHost& host, std::string& error);
  std::string label_;
  std::vector<Line> lines_;
  size_t next_ = 0;
};

}  // namespace squall
