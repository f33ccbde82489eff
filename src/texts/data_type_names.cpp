#include "texts/data_type_names.h"

#include "texts/meas_setup_texts.h"
#include "texts/number_texts.h"

std::wstring data_type_name_text(const int32_t* type) {
    if (type == nullptr)
        return kMissingText;
    auto& t = texts::MeasDlg();
    switch (*type) {
        case 1:
            return t.DataTypeWideband;
        case 2:
            return t.DataTypeTime;
        case 3:
            return t.DataTypeOrbit;
        case 4:
            return t.DataTypeSpec;
        case 6:
            return t.DataTypeSpeed;
        case 7:
            return t.DataTypeQvmxTime;
        case 9:
            return t.DataTypeOrders;
        case 10:
            return t.DataTypeAps;
        case 11:
            return t.DataTypeFresp;
        case 12:
            return t.DataTypeDemodWideband;
        case 13:
            return t.DataTypeDemodSpec;
        case 14:
            return t.DataTypeDemodTime;
        case 15:
            return t.DataTypeDc;
        case 16:
            return t.DataTypeCenterLine;
        case 17:
            return t.DataTypeSmax;
        case 18:
            return t.DataTypeBinaryInput;
        case 19:
            return t.DataTypeOctaveSpectrum;
        case 20:
            return t.DataTypeSoundLevel;
        case 21:
            return t.DataTypeEqSoundLevel;
        case 22:
            return t.DataTypeCepstrum;
        case 23:
            return t.DataTypeTevra;
        case 24:
            return t.DataTypePhaseShift;
        case 25:
            return t.DataTypeRecord;
        case 27:
            return t.DataTypeUltrasound;
        case 28:
            return t.DataTypeFilteredOrbit;
        case 29:
            return t.DataTypeOrderSpectrum;
        case 30:
            return t.DataTypeIRCamera;
        case 31:
            return t.DataTypeImage;
        case 32:
            return t.DataTypeMcsa;
        case 33:
            return t.DataTypeComplexSmax;
        case 34:
            return t.DataTypeDensity;
        case 35:
            return t.DataTypeMinMax;
        case 47:
            return t.DataTypeQvmxDemodTime;
        // These three have no entry in any section and therefore stay English.
        case 48:
            return L"QVMX spectrum";
        case 49:
            return t.DataTypeQvmxDemodSpec;
        case 50:
            return L"QVMX overall";
        case 51:
            return L"QVMX g-demod overall";
        case 52:
            return t.DataTypeUlmexPoint;
        default:
            return kUnknownText;
    }
}

void data_type_name_text_into(std::wstring& out, const int32_t* type) {
    out = data_type_name_text(type);
}
