// The processor factory: the exact processor class of every data type code, the flags that
// choose between the classes of one type, and the wrappers' inner types.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "core/data_type_codes.h"
#include "params/data_cell_type_param.h"
#include "processor_rig.h"
#include "processors/data_processor.h"
#include "processors/data_processor_aps.h"
#include "processors/data_processor_ceps.h"
#include "processors/data_processor_dc.h"
#include "processors/data_processor_density.h"
#include "processors/data_processor_forbit.h"
#include "processors/data_processor_fresp.h"
#include "processors/data_processor_full_spec.h"
#include "processors/data_processor_gaps.h"
#include "processors/data_processor_level.h"
#include "processors/data_processor_mca.h"
#include "processors/data_processor_octave.h"
#include "processors/data_processor_orbit.h"
#include "processors/data_processor_ord_spec.h"
#include "processors/data_processor_orda.h"
#include "processors/data_processor_phase_shift.h"
#include "processors/data_processor_record.h"
#include "processors/data_processor_smax.h"
#include "processors/data_processor_spec.h"
#include "processors/data_processor_spec_zoom.h"
#include "processors/data_processor_speed.h"
#include "processors/data_processor_tevra.h"
#include "processors/data_processor_time.h"
#include "processors/data_processor_ulmex.h"
#include "processors/data_processor_ultrasound.h"
#include "processors/data_processor_wideband.h"
#include "processors/processor_factory.h"
#include "storage/data_buffer.h"

namespace {

using namespace r6600;

// The class of what the factory made; "none" for null.
std::string made_class(DataBuffer* buffer, bool useInnerType) {
    // The result is held by a unique_ptr, so the processor is destroyed on return and only its
    // class name is kept.
    const std::unique_ptr<DataProcessor> p = new_processor_of_type(buffer, useInnerType);
    // typeid of the dereferenced pointer gives the class of the object itself, so a derived class
    // is not taken for its base. Null is tested first, because typeid would throw std::bad_typeid
    // on it.
    return p ? std::type_index(typeid(*p)).name() : "none";
}

template <typename Class>
std::string class_name() {
    // The text of a type name depends on the compiler. Both sides of each comparison therefore
    // come from type_index, and no name is written out in the tests.
    return std::type_index(typeid(Class)).name();
}

// The factory reads nothing but the definition: one buffer carries each in turn (a type
// without a buffer class has no buffer of its own).
class ProcessorFactory : public ::testing::Test {
  protected:
    // Replaces the buffer's whole definition before asking the factory, so nothing of the previous
    // case, such as a set flag, can reach the next one.
    std::string Made(const DataCellTypeParam& definition, bool useInnerType = false) {
        buffer_->GetItemTypeParam() = definition;
        return made_class(buffer_.get(), useInnerType);
    }

    // Built as a spectrum buffer only to have a valid object. googletest makes a new fixture for
    // each test, so the definition left by one test is not seen by another.
    OwnedDataBuffer buffer_ = test::spectrum_buffer(1, test::definition_of(DataTypeSpec));
};

// A definition of the type whose choosing flags (those it has) are all cleared.
DataCellTypeParam plain(int32_t type, int32_t innerType = DataTypeUndefined) {
    // The type and the inner type must be in place before the default settings are loaded, since
    // these depend on them. The cast lets the tests pass numbers that belong to no type, such as
    // -1 or 1000.
    DataCellTypeParam d;
    d.type = static_cast<DataType>(type);
    d.innerType = static_cast<DataType>(innerType);
    d.LoadDefaultSettings();
    // A flag pointer is null when the settings of the type have no such flag. Clearing the others
    // makes the tests independent of the defaults.
    for (bool* flag : {d.GetRevolutionFlagPtr(), d.GetFullSpectrumFlagPtr(), d.GetZoomModePtr()})
        if (flag != nullptr)
            *flag = false;
    return d;
}

enum Flag { Revolutions, TwoSided, Zoom };

// Takes the definition by value and returns the changed copy. The flags are set in the order of
// the list, which matters where setting one flag changes whether another is held.
DataCellTypeParam flagged(DataCellTypeParam d, std::initializer_list<Flag> flags) {
    for (Flag f : flags) {
        bool* flag = f == Revolutions ? d.GetRevolutionFlagPtr()
                     : f == TwoSided  ? d.GetFullSpectrumFlagPtr()
                                      : d.GetZoomModePtr();
        // A flag that the type does not have fails the test here; without this a table row could
        // pass while testing an unflagged definition. The failure is not fatal, so the pointer is
        // tested again before the write.
        EXPECT_NE(flag, nullptr) << "type " << d.type << " flag " << f;
        if (flag != nullptr)
            *flag = true;
    }
    return d;
}

// Walks through the codes from -1 to 64 and compares each with the table, so a code that gets a
// class without a row here fails just as one that loses its class does.
TEST_F(ProcessorFactory, EveryCodeGetsItsClassAndEveryOtherCodeNone) {
    // Several codes share a class: the time, wideband and spectrum processors each serve four
    // codes, the plain one and its Demod and Qvmx variants. The flags are cleared for each of
    // them, so these are the classes without any choice by flag.
    const std::map<int32_t, std::string> classes = {
        {DataTypeWideband, class_name<DataProcessorWideband>()},
        {DataTypeTime, class_name<DataProcessorTime>()},
        {DataTypeOrbit, class_name<DataProcessorOrbit>()},
        {DataTypeSpec, class_name<DataProcessorSpec>()},
        {DataTypeSpeed, class_name<DataProcessorSpeed>()},
        {DataTypeQvmxTime, class_name<DataProcessorTime>()},
        {DataTypeOrders, class_name<DataProcessorOrda>()},
        {DataTypeAps, class_name<DataProcessorAps>()},
        {DataTypeFresp, class_name<DataProcessorFresp>()},
        {DataTypeDemodWideband, class_name<DataProcessorWideband>()},
        {DataTypeDemodSpec, class_name<DataProcessorSpec>()},
        {DataTypeDemodTime, class_name<DataProcessorTime>()},
        {DataTypeDc, class_name<DataProcessorDc>()},
        {DataTypeCenterLine, class_name<DataProcessorGaps>()},
        {DataTypeSmax, class_name<DataProcessorRealSmax>()},
        {DataTypeOctaveSpectrum, class_name<DataProcessorOctave>()},
        {DataTypeSoundLevel, class_name<DataProcessorLevel>()},
        {DataTypeEqSoundLevel, class_name<DataProcessorEqLevel>()},
        {DataTypeCepstrum, class_name<DataProcessorCeps>()},
        {DataTypeTevra, class_name<DataProcessorTevra>()},
        {DataTypePhaseShift, class_name<DataProcessorPhaseShift>()},
        {DataTypeRecord, class_name<DataProcessorRecord>()},
        {DataTypeUltrasound, class_name<DataProcessorUltrasound>()},
        {DataTypeFilteredOrbit, class_name<DataProcessorFOrbit>()},
        {DataTypeOrderSpectrum, class_name<DataProcessorOrdSpec>()},
        {DataTypeMcsa, class_name<DataProcessorMca>()},
        {DataTypeComplexSmax, class_name<DataProcessorComplexSmax>()},
        {DataTypeDensity, class_name<DataProcessorDensity>()},
        {DataTypeQvmxDemodTime, class_name<DataProcessorTime>()},
        {DataTypeQvmxSpec, class_name<DataProcessorSpec>()},
        {DataTypeQvmxDemodSpec, class_name<DataProcessorSpec>()},
        {DataTypeQvmxWideband, class_name<DataProcessorWideband>()},
        {DataTypeQvmxDemodWideband, class_name<DataProcessorWideband>()},
        {DataTypeUlmexPoint, class_name<DataProcessorUlmex>()},
    };
    // The two-channel types, the binary input, the entered and picture types, the min/max
    // without an inner type, the codes between and beyond the types: none.
    for (int32_t code = -1; code <= 64; ++code) {
        // A code without a row is expected to give "none", the text made_class returns for null.
        const auto found = classes.find(code);
        EXPECT_EQ(Made(plain(code)), found != classes.end() ? found->second : "none")
            << "type " << code;
    }
    EXPECT_EQ(Made(plain(1000)), "none");
    // A null buffer must give no processor, with or without the inner type asked for.
    EXPECT_EQ(made_class(nullptr, false), "none");
    EXPECT_EQ(made_class(nullptr, true), "none");
}

TEST_F(ProcessorFactory, FlagsChooseTheClassOfTheirTypesOnly) {
    // One definition with its flags already set, and the class name the factory must choose for
    // it.
    struct Case {
        DataCellTypeParam definition;
        std::string made;
    };
    // For each type here the flag leads away from the class it gets in the table above: a plain
    // spectrum gives DataProcessorSpec, with the two-sided flag DataProcessorFullSpec and with the
    // zoom flag DataProcessorSpecZoom.
    const Case cases[] = {
        {flagged(plain(DataTypeSpec), {TwoSided}), class_name<DataProcessorFullSpec>()},
        {flagged(plain(DataTypeSpec), {Zoom}), class_name<DataProcessorSpecZoom>()},
        // The two-sided spectrum comes first (a zoom flag set before it is still held).
        {flagged(plain(DataTypeSpec), {Zoom, TwoSided}), class_name<DataProcessorFullSpec>()},
        {flagged(plain(DataTypeWideband), {Revolutions}),
         class_name<DataProcessorWidebandSpeedControled>()},
        {flagged(plain(DataTypeTime), {Revolutions}),
         class_name<DataProcessorTimeSpeedControled>()},
        {flagged(plain(DataTypeOrbit), {Revolutions}),
         class_name<DataProcessorOrbitSpeedControled>()},
        {flagged(plain(DataTypeOrderSpectrum), {TwoSided}), class_name<DataProcessorOrdFullSpec>()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Made(c.definition), c.made) << "type " << c.definition.type;

    // The variants of a type keep their one class whatever flags they hold.
    for (int32_t type : {DataTypeDemodSpec, DataTypeQvmxSpec, DataTypeQvmxDemodSpec,
                         DataTypeDemodWideband, DataTypeQvmxWideband, DataTypeQvmxDemodWideband,
                         DataTypeQvmxTime, DataTypeDemodTime, DataTypeQvmxDemodTime}) {
        DataCellTypeParam d = plain(type);
        // The class is taken before any flag is set and serves as the expected value, so this loop
        // needs no table of its own.
        const std::string unflagged = Made(d);
        int held = 0;
        for (bool* flag :
             {d.GetRevolutionFlagPtr(), d.GetFullSpectrumFlagPtr(), d.GetZoomModePtr()}) {
            // The pointers lead into d, so writing through them changes the definition that Made
            // passes on below. All flags the type holds end up set together.
            if (flag != nullptr) {
                *flag = true;
                // The count appears only in the failure message, where it tells how many flags
                // were set on the type.
                ++held;
            }
        }
        EXPECT_EQ(Made(d), unflagged) << "type " << type << " with " << held << " flags";
    }
}

// Two wrappers behave differently. A min/max is replaced by its inner type without being asked,
// while a density keeps its own class and gives that of its inner type only when useInnerType is
// set.
TEST_F(ProcessorFactory, AMinMaxGetsTheClassOfItsInnerTypeOnceAndADensityItsOwn) {
    struct Case {
        const char* name;
        DataCellTypeParam definition;
        // Asks the factory for the inner type of the definition in place of its own type.
        bool useInnerType;
        std::string made;
    };
    // The inner type is followed for one step only. A min/max of a DC value gives DataProcessorDc,
    // but a min/max of a min/max or of a density gives none, and so does a density inside a
    // density. With useInnerType set even a type that is no wrapper yields its inner one: the
    // overall value with an inner time signal gives DataProcessorTime.
    const Case cases[] = {
        {"min/max of a spectrum", plain(DataTypeMinMax, DataTypeSpec), false,
         class_name<DataProcessorSpec>()},
        // The flags are the inner definition's.
        {"min/max of a zoom spectrum", flagged(plain(DataTypeMinMax, DataTypeSpec), {Zoom}), false,
         class_name<DataProcessorSpecZoom>()},
        {"min/max of a speed-controlled time signal",
         flagged(plain(DataTypeMinMax, DataTypeTime), {Revolutions}), false,
         class_name<DataProcessorTimeSpeedControled>()},
        {"min/max of a DC value", plain(DataTypeMinMax, DataTypeDc), false,
         class_name<DataProcessorDc>()},
        {"min/max of a two-channel spectrum", plain(DataTypeMinMax, DataTypeSpec2), false, "none"},
        {"min/max of a density", plain(DataTypeMinMax, DataTypeDensity), false, "none"},
        {"min/max of a min/max", plain(DataTypeMinMax, DataTypeMinMax), false, "none"},
        {"density of a DC value", plain(DataTypeDensity, DataTypeDc), false,
         class_name<DataProcessorDensity>()},
        {"inner type of a density", plain(DataTypeDensity, DataTypeDc), true,
         class_name<DataProcessorDc>()},
        {"inner type of an overall value", plain(DataTypeWideband, DataTypeTime), true,
         class_name<DataProcessorTime>()},
        {"inner density", plain(DataTypeDensity, DataTypeDensity), true, "none"},
        {"inner min/max", plain(DataTypeMinMax, DataTypeMinMax), true, "none"},
    };
    // The name is printed on failure, because several rows share the same outer type and the type
    // number alone would not tell them apart.
    for (const Case& c : cases)
        EXPECT_EQ(Made(c.definition, c.useInnerType), c.made) << c.name;
}

}  // namespace
