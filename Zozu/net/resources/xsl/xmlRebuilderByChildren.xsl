<?xml version="1.0" encoding="GB2312"?>
<!-- Rebuilds a record set whose fields are child elements: every Record selected by the
     for-each, in its order, as one element holding copies of all the record's children. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/">
    <Root>
      <xsl:for-each id="1" select="//Record" order-by="">
        <xsl:element name="Record">
          <xsl:copy-of select="*"/>
        </xsl:element>
      </xsl:for-each>
    </Root>
  </xsl:template>
</xsl:stylesheet>
