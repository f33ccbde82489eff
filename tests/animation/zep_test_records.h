#pragma once
// Records and streams the deflection-shape tests share: a stand-in for the live binder (a
// record of the project's shape with the measurement item's id), a stream that fails after
// a number of written bytes, and a project whose data file goes through it.

#include <cstdint>
#include <vector>

#include "animation/zep_project.h"
#include "core/stream.h"
#include "params/data_cell.h"

namespace zep_test {

// A measurement as the module's binder presents it: header with the item id 2 and the
// definition's point count, the given sensors and blocks.
class TestBinder : public zep::Record {
  public:
    TestBinder(const r6600::DataCellTypeParam& definition, uint32_t sensors, uint32_t blocks)
        : zep::Record(sensors, blocks, static_cast<uint32_t>(definition.GetDataLength())) {
        Definition() = definition;
        Header().SetItemId(2);
        Header().SetDataLength(definition.GetDataLength());
    }
    void Fill(uint32_t block, double start, double step) {
        for (uint32_t i = 0; i < PointCount(); ++i)
            BlockForWrite(block)[i] = start + step * i;
    }
    std::vector<double> reference;  // the binder's reference spectrum
};

// Passes everything to the inner stream until budget bytes have been written; the write
// that crosses the budget writes what fits and fails with 24.
class FailingStream : public r6600::Stream {
  public:
    r6600::Stream* inner = nullptr;
    int64_t budget = -1;  // negative: no limit

    bool Write(const void* data, int32_t count) override {
        if (budget >= 0 && count > budget) {
            if (budget > 0)
                inner->Write(data, static_cast<int32_t>(budget));
            budget = 0;
            lastError = r6600::Write;
            return false;
        }
        if (budget >= 0)
            budget -= count;
        return Pass(inner->Write(data, count));
    }
    bool Read(void* data, int32_t count) override { return Pass(inner->Read(data, count)); }
    int64_t GetSize() const override { return inner->GetSize(); }
    bool Seek(uint64_t position) override { return Pass(inner->Seek(position)); }
    bool SeekCur(int64_t offset) override { return Pass(inner->SeekCur(offset)); }
    bool SeekEnd(int64_t offset) override { return Pass(inner->SeekEnd(offset)); }
    bool Rewind() override { return Pass(inner->Rewind()); }
    int64_t Tell() const override { return inner->Tell(); }
    bool SetSize(int64_t size) override { return Pass(inner->SetSize(size)); }

  private:
    bool Pass(bool ok) {
        if (!ok)
            lastError = inner->lastError;
        return ok;
    }
};

class FailingProject : public zep::Project {
  public:
    FailingStream failing;

  protected:
    r6600::Stream& DataStream() override {
        failing.inner = &Project::DataStream();
        return failing;
    }
};

// A measurement cell of the type with its default settings.
inline r6600::DataCell cell_of_type(r6600::DataType type) {
    r6600::DataCell cell;
    cell.typeParam.SetDataType(type, 0, true);
    return cell;
}

// An independent python3 reader (struct only) of the store's data files: records(path)
// reads a data file record by record (header fields, chunk sizes and the value blocks); the
// records must fill the file exactly.
inline constexpr char kDataReader[] = R"PY(
import struct, sys, json

def records(path):
    data = open(path, 'rb').read()
    pos, out = 0, []
    while pos < len(data):
        h = data[pos:pos + 131]
        rec = {'offset': pos, 'key': struct.unpack_from('<i', h, 82)[0],
               'avg': struct.unpack_from('<I', h, 87)[0], 'avg_byte': h[24], 'def': h[29],
               'status': struct.unpack_from('<i', h, 61)[0]}
        points = struct.unpack_from('<i', h, 53)[0]
        payload = struct.unpack_from('<i', h, 57)[0]
        p = pos + 131
        if h[29]:
            p += struct.unpack_from('<i', data, p)[0]
        rec['sensors'] = []
        for flag in (30, 31):
            if h[flag]:
                size = struct.unpack_from('<i', data, p)[0]
                rec['sensors'].append(size)
                p += size
        rec['data_offset'] = p
        blocks = payload // (points * 8)
        rec['blocks'] = [list(struct.unpack_from('<%dd' % points, data, p + b * points * 8))
                         for b in range(blocks)]
        pos = p + payload
        out.append(rec)
    assert pos == len(data), 'records do not fill the file'
    return out
)PY";

}  // namespace zep_test
