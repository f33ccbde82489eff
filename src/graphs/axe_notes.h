#pragma once
// The abscissa column of an exported text table: how many rows the column has, its name and
// unit, and for each row whether it exists, its value and its text. The CSV export asks
// CreateAxeNotes for the buffer it writes and walks the valid rows; the value columns come
// from ValueAxisDesc.
//
// Objects are made on the heap and deleted by their user through the virtual destructor.
// They copy what they need from the buffer at construction and keep no reference to it.
// UI thread or the export's thread, with the buffer locked while CreateAxeNotes runs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace r6600 {
class DataBuffer;
}

class AxeNotes {
  public:
    AxeNotes(uint32_t count, std::wstring name, std::wstring unit)
        : count_(count), name_(std::move(name)), unit_(std::move(unit)) {}
    virtual ~AxeNotes() = default;
    AxeNotes(const AxeNotes&) = delete;
    AxeNotes& operator=(const AxeNotes&) = delete;

    virtual bool IsValidIndex(uint32_t i) const = 0;
    virtual double ValueAt(uint32_t i) const = 0;
    virtual std::wstring TextAt(uint32_t i) const = 0;

    uint32_t GetCount() const { return count_; }
    const std::wstring& GetName() const { return name_; }
    const std::wstring& GetUnitText() const { return unit_; }

  protected:
    uint32_t count_;
    std::wstring name_;
    std::wstring unit_;
};

// Evenly spaced rows: first + i x step, written with 6 significant digits.
class AxeNotesCommon final : public AxeNotes {
  public:
    AxeNotesCommon(uint32_t count, std::wstring name, std::wstring unit, double first, double step)
        : AxeNotes(count, std::move(name), std::move(unit)), first_(first), step_(step) {}
    bool IsValidIndex(uint32_t i) const override { return i < count_; }
    double ValueAt(uint32_t i) const override { return double(i) * step_ + first_; }
    std::wstring TextAt(uint32_t i) const override;

  private:
    double first_;
    double step_;
};

// One row per octave band: the band's centre frequency, written as the octave axis does
// (nominal values for whole and third octaves).
class AxeNotesOctave final : public AxeNotes {
  public:
    AxeNotesOctave(std::wstring name, std::wstring unit, int32_t bandsPerOctave,
                   std::vector<double> centres);
    bool IsValidIndex(uint32_t i) const override { return i < count_; }
    double ValueAt(uint32_t i) const override;
    std::wstring TextAt(uint32_t i) const override;

  private:
    int32_t bandsPerOctave_;
    std::vector<double> centres_;
};

// Rows 0 .. highest order; row 0 is the half order "1/2" and exists only with the flag.
class AxeNotesOrda final : public AxeNotes {
  public:
    AxeNotesOrda(uint32_t count, std::wstring name, std::wstring unit, bool halfOrder)
        : AxeNotes(count, std::move(name), std::move(unit)), halfOrder_(halfOrder) {}
    bool IsValidIndex(uint32_t i) const override { return i < count_ && (i > 0 || halfOrder_); }
    double ValueAt(uint32_t i) const override { return double(i); }
    std::wstring TextAt(uint32_t i) const override;

  private:
    bool halfOrder_;
};

// The description of the buffer's abscissa, chosen by its abscissa kind: 1 time "t" in s,
// 2 spectrum lines "f" in Hz, 3 orders "n", 4 octave bands "f" in Hz, 5 quefrency "q" in s,
// any other kind unnamed evenly spaced rows. Never null.
std::unique_ptr<AxeNotes> CreateAxeNotes(const r6600::DataBuffer& buffer);
