<?xml version="1.0" encoding="GB2312"?>
<!-- Rebuilds a record set: every Record selected by the for-each, in its order, as one element
     carrying all the attributes of the record. The program sets the for-each's select, the
     element's name and the order-by keys before it runs. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/">
    <Root>
      <xsl:for-each id="1" select="//Record" order-by="">
        <xsl:element name="Record">
          <xsl:copy-of select="@*"/>
        </xsl:element>
      </xsl:for-each>
    </Root>
  </xsl:template>
</xsl:stylesheet>
