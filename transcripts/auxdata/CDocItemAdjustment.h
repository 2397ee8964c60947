#pragma once
// Adjustments that move an item stamped onto printed pages away from its normal place. The only
// kind is the notary seal; its offsets are held in inches whatever unit they were given in.

// The kind of document item; the notary seal is item type 6.
class CDocItemType {
public:
    static constexpr int kNotarySeal = 6;
    virtual ~CDocItemType() = default;
};

// The unit of an adjustment: 0 inches, 1 tenths, 2 hundredths, 3 thousandths of an inch,
// 4 millimetres, 5 centimetres, 6 points, 7 twips; any other value counts as inches.
class CDocAdjustmentUnits {
public:
    explicit CDocAdjustmentUnits(unsigned units) : m_nUnits(units) {}
    virtual ~CDocAdjustmentUnits() = default;
    unsigned GetUnits() const { return m_nUnits; }

protected:
    unsigned m_nUnits;
};

class CDocItemAdjustment : public CDocItemType, public CDocAdjustmentUnits {
public:
    explicit CDocItemAdjustment(unsigned units) : CDocAdjustmentUnits(units) {}
    ~CDocItemAdjustment() override = default;
    virtual float GetVerticalOffset() const = 0;
    virtual float GetHorizontalOffset() const = 0;
    virtual bool ForceRight() const = 0;
    virtual bool GetOptionA() const = 0;
    virtual bool GetOptionB() const = 0;
    virtual bool GetOptionC() const = 0;
    virtual bool AdjustText() const = 0;
    // Inches per unit of the stored unit.
    virtual float GetUnitFactor() const;
};

class CNotarySealAdjustment : public CDocItemAdjustment {
public:
    CNotarySealAdjustment(float horizontal, float vertical, unsigned units, bool textAdjust, bool forceRight);
    float GetVerticalOffset() const override { return m_fVertical; }
    float GetHorizontalOffset() const override { return m_fHorizontal; }
    bool ForceRight() const override { return m_bForceRight; }
    bool GetOptionA() const override { return false; }
    bool GetOptionB() const override { return false; }
    bool GetOptionC() const override { return false; }
    bool AdjustText() const override { return m_bTextAdjust; }

private:
    float m_fVertical;
    float m_fHorizontal;
    bool m_bForceRight;
    bool m_bTextAdjust;
};
