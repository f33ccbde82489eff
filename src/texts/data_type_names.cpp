#include "texts/data_type_names.h"

#include "core/data_type_codes.h"
#include "texts/meas_setup_texts.h"
#include "texts/number_texts.h"

std::wstring data_type_name_text(const int32_t* type) {
    if (type == nullptr)
        return kMissingText;
    using namespace r6600;
    auto& t = texts::MeasDlg();
    switch (*type) {
        case DataTypeWideband:
            return t.DataTypeWideband;
        case DataTypeTime:
            return t.DataTypeTime;
        case DataTypeOrbit:
            return t.DataTypeOrbit;
        case DataTypeSpec:
            return t.DataTypeSpec;
        case DataTypeSpeed:
            return t.DataTypeSpeed;
        case DataTypeQvmxTime:
            return t.DataTypeQvmxTime;
        case DataTypeOrders:
            return t.DataTypeOrders;
        case DataTypeAps:
            return t.DataTypeAps;
        case DataTypeFresp:
            return t.DataTypeFresp;
        case DataTypeDemodWideband:
            return t.DataTypeDemodWideband;
        case DataTypeDemodSpec:
            return t.DataTypeDemodSpec;
        case DataTypeDemodTime:
            return t.DataTypeDemodTime;
        case DataTypeDc:
            return t.DataTypeDc;
        case DataTypeCenterLine:
            return t.DataTypeCenterLine;
        case DataTypeSmax:
            return t.DataTypeSmax;
        case DataTypeBinaryInput:
            return t.DataTypeBinaryInput;
        case DataTypeOctaveSpectrum:
            return t.DataTypeOctaveSpectrum;
        case DataTypeSoundLevel:
            return t.DataTypeSoundLevel;
        case DataTypeEqSoundLevel:
            return t.DataTypeEqSoundLevel;
        case DataTypeCepstrum:
            return t.DataTypeCepstrum;
        case DataTypeTevra:
            return t.DataTypeTevra;
        case DataTypePhaseShift:
            return t.DataTypePhaseShift;
        case DataTypeRecord:
            return t.DataTypeRecord;
        case DataTypeUltrasound:
            return t.DataTypeUltrasound;
        case DataTypeFilteredOrbit:
            return t.DataTypeFilteredOrbit;
        case DataTypeOrderSpectrum:
            return t.DataTypeOrderSpectrum;
        case DataTypeIRCamera:
            return t.DataTypeIRCamera;
        case DataTypeImage:
            return t.DataTypeImage;
        case DataTypeMcsa:
            return t.DataTypeMcsa;
        case DataTypeComplexSmax:
            return t.DataTypeComplexSmax;
        case DataTypeDensity:
            return t.DataTypeDensity;
        case DataTypeMinMax:
            return t.DataTypeMinMax;
        case DataTypeQvmxDemodTime:
            return t.DataTypeQvmxDemodTime;
        // These three have no entry in any section and therefore stay English.
        case DataTypeQvmxSpec:
            return L"QVMX spectrum";
        case DataTypeQvmxDemodSpec:
            return t.DataTypeQvmxDemodSpec;
        case DataTypeQvmxWideband:
            return L"QVMX overall";
        case DataTypeQvmxDemodWideband:
            return L"QVMX g-demod overall";
        case DataTypeUlmexPoint:
            return t.DataTypeUlmexPoint;
        default:
            return kUnknownText;
    }
}

void data_type_name_text_into(std::wstring& out, const int32_t* type) {
    out = data_type_name_text(type);
}
